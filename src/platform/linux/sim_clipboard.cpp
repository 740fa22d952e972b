// The simulated clipboard holds formats as Windows does; text is
// CF_UNICODETEXT, NUL-terminated UTF-16LE.
#include "platform/clipboard.h"
#include "sim/journal.h"
#include "sim_state.h"
#include "text/utf.h"

namespace hdb::platform {

namespace {

constexpr uint32_t kUnicodeText = 13;  // CF_UNICODETEXT

std::string decode_text(const std::string& bytes) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto u = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (u == 0) {
            break;
        }
        units += u;
    }
    return hdb::text::to_utf8(units);
}

// False while another program holds the clipboard open.
bool replace_contents(std::vector<ClipboardFormat> formats) {
    return sim::detail::with_scene([&](sim::Scene& s) {
        if (s.clipboard_busy) {
            return false;
        }
        s.clipboard = std::move(formats);
        ++s.clipboard_sequence;
        return true;
    });
}

}  // namespace

std::optional<std::string> clipboard_text() {
    return sim::detail::with_scene([](sim::Scene& s) -> std::optional<std::string> {
        if (s.clipboard_busy) {
            return std::nullopt;
        }
        for (const auto& f : s.clipboard) {
            if (f.format == kUnicodeText) {
                return decode_text(f.bytes);
            }
        }
        return std::string();
    });
}

bool set_clipboard_text(std::string_view text) {
    std::vector<ClipboardFormat> formats;
    if (!text.empty()) {
        formats.push_back(sim::detail::clipboard_text_format(text));
    }
    if (!replace_contents(std::move(formats))) {
        return false;
    }
    sim::record("clipboard_write", {{"text", text}});
    return true;
}

std::optional<ClipboardSnapshot> clipboard_snapshot() {
    return sim::detail::with_scene([](sim::Scene& s) -> std::optional<ClipboardSnapshot> {
        if (s.clipboard_busy) {
            return std::nullopt;
        }
        return ClipboardSnapshot{s.clipboard};
    });
}

bool restore_clipboard(const ClipboardSnapshot& snapshot) {
    if (!replace_contents(snapshot.formats)) {
        return false;
    }
    json::Array ids;
    for (const auto& f : snapshot.formats) {
        ids.push_back(static_cast<int64_t>(f.format));
    }
    sim::record("clipboard_restore", {{"formats", std::move(ids)}});
    return true;
}

uint32_t clipboard_sequence() {
    return sim::detail::with_scene([](sim::Scene& s) { return s.clipboard_sequence; });
}

}  // namespace hdb::platform

namespace hdb::sim::detail {

platform::ClipboardFormat clipboard_text_format(std::string_view text) {
    platform::ClipboardFormat f{platform::kUnicodeText, {}};
    for (const char16_t u : hdb::text::to_utf16(text)) {
        f.bytes += static_cast<char>(u & 0xFF);
        f.bytes += static_cast<char>(u >> 8);
    }
    f.bytes.append(2, '\0');
    return f;
}

}  // namespace hdb::sim::detail
