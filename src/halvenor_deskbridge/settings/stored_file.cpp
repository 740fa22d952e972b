#include "stored_file.h"

#include <algorithm>

#include "json/parse.h"
#include "platform/clock.h"
#include "text/utf.h"

namespace hdb::settings {

namespace {

constexpr int kAttempts = 10;
constexpr double kRetryPause = 0.05;

// Longer than the coarsest clock step of a file system (FAT keeps times in
// 2 s steps) and a little difference between the file system's clock and
// ours: a file written more recently may be written again with the same
// stamp, so its reading is not kept.
constexpr int64_t kSettledNs = 5'000'000'000;

// UTF-16 units of the bytes after the mark; an odd last byte stands for an
// invalid unit.
std::string from_utf16(std::string_view bytes, bool big_endian) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(big_endian ? first << 8 | second
                                                         : second << 8 | first));
    }
    std::string text = text::to_utf8(units);
    if (bytes.size() % 2 != 0) {
        text::append_utf8(text, text::kReplacementChar);
    }
    return text;
}

bool is_trailing_blank(char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

ReadingServices& reading_services() {
    static ReadingServices services;
    return services;
}

platform::ReadResult read_settings_bytes(const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        platform::ReadResult read = reading_services().read(path);
        if (read.status != platform::ReadStatus::Transient || attempt == kAttempts) {
            return read;
        }
        platform::clock().sleep(kRetryPause);
    }
}

bool refresh_reading(const std::string& path, FileReading& reading) {
    const double moment = reading_services().now();
    const platform::StampResult look = platform::file_stamp(path);
    const bool taken = look.status == platform::StampStatus::Taken;
    if (taken && reading.stamp == look.stamp) {
        const auto settled_before = static_cast<int64_t>(reading.stamped_at * 1e9) - kSettledNs;
        if (std::max(look.stamp.written_ns, look.stamp.changed_ns) < settled_before) {
            return false;
        }
    }
    platform::ReadResult read = look.status == platform::StampStatus::NotFound
                                    ? platform::ReadResult{platform::ReadStatus::NotFound, {}}
                                    : read_settings_bytes(path);
    const bool changed =
        !reading.read || reading.read->status != read.status || reading.read->bytes != read.bytes;
    reading.read = std::move(read);
    // A read that failed may succeed without any change of the stamp (a
    // lock let go): it is tried again at the next call.
    const bool kept = taken && reading.read->status == platform::ReadStatus::Ok;
    reading.stamp = kept ? std::optional(look.stamp) : std::nullopt;
    reading.stamped_at = moment;
    return changed;
}

std::string settings_text(std::string_view bytes) {
    std::string text;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        text = text::sanitize_utf8(bytes.substr(3));
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        text = from_utf16(bytes.substr(2), bytes[0] == '\xFE');
    } else {
        text = text::sanitize_utf8(bytes);
    }
    size_t end = text.size();
    while (end > 0 && is_trailing_blank(text[end - 1])) {
        --end;
    }
    text.resize(end);
    return text;
}

StoredFile stored_file(platform::ReadResult read) {
    StoredFile file{FileState::Missing, std::move(read.bytes), std::nullopt};
    switch (read.status) {
        case platform::ReadStatus::Ok:
            break;
        case platform::ReadStatus::NotFound:
            return file;
        default:
            file.state = FileState::Unreadable;
            return file;
    }
    // A file that is there but holds nothing (what a crash in the middle of
    // a write can leave) is damaged too: taking it for a missing one would
    // drop every rule the user set.
    file.state = FileState::Damaged;
    try {
        json::Value value = json::parse(settings_text(file.bytes));
        if (value.is_object()) {
            file.object = std::move(value);
            file.state = FileState::Usable;
        }
    } catch (const json::ParseError&) {
        // Not valid JSON even after the repairs.
    }
    return file;
}

StoredFile read_stored(const std::string& path) {
    return stored_file(read_settings_bytes(path));
}

}  // namespace hdb::settings
