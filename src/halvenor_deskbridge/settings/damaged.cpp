#include "settings/damaged.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "settings/home.h"
#include "stored_file.h"

namespace hdb::settings {

namespace {

// Copies are named settings.bad-<local time>[-<n>].json; the newest few stay.
constexpr std::string_view kCopyPrefix = "settings.bad-";
constexpr std::string_view kCopySuffix = ".json";
constexpr size_t kKeptCopies = 5;

// The part of a copy's name that orders it by age, or "" for another file.
std::string_view copy_stem(std::string_view name) {
    if (name.size() <= kCopyPrefix.size() + kCopySuffix.size() || !name.starts_with(kCopyPrefix) ||
        !name.ends_with(kCopySuffix)) {
        return {};
    }
    return name.substr(0, name.size() - kCopySuffix.size());
}

// The kept copies, oldest first: "x" before "x-1" before "x-2".
std::vector<std::string> copies_by_age() {
    std::vector<std::string> names;
    for (std::string& name : platform::folder_entries(home_dir())) {
        if (!copy_stem(name).empty()) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return copy_stem(a) < copy_stem(b);
    });
    return names;
}

// A fresh name for a copy made now.
std::string new_copy_path() {
    const std::string base =
        std::string(kCopyPrefix) +
        platform::local_time_text(platform::clock().wall(), "%Y%m%d-%H%M%S");
    std::string path = in_home(base + std::string(kCopySuffix));
    for (int n = 1; platform::file_exists(path); ++n) {
        path = in_home(base + "-" + std::to_string(n) + std::string(kCopySuffix));
    }
    return path;
}

// The copy that holds `bytes`: one kept earlier, else a new one (the oldest
// copies beyond the few kept go); "" when it cannot be written.
std::string keep_copy(const std::string& bytes) {
    const std::vector<std::string> kept = copies_by_age();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const std::string path = in_home(*it);
        const platform::ReadResult read = platform::read_file(path);
        if (read.status == platform::ReadStatus::Ok && read.bytes == bytes) {
            return path;
        }
    }
    const std::string path = new_copy_path();
    if (!platform::replace_file(path, bytes)) {
        return "";
    }
    const std::vector<std::string> now = copies_by_age();
    for (size_t i = 0; i + kKeptCopies < now.size(); ++i) {
        platform::remove_file(in_home(now[i]));
    }
    return path;
}

std::optional<DamagedFile> damage_of(const Loaded& current) {
    if (current.state != FileState::Damaged && current.state != FileState::Unreadable) {
        return std::nullopt;
    }
    DamagedFile damage{settings_file(), "", current.state == FileState::Unreadable};
    if (damage.unreadable) {
        return damage;
    }
    // Every check of every action asks; the folder is searched only when
    // the damaged bytes are new or their copy went.
    static std::mutex mutex;
    static std::string last_bytes, last_copy;
    const std::lock_guard lock(mutex);
    if (current.bytes != last_bytes || last_copy.empty() || !platform::file_exists(last_copy)) {
        last_copy = keep_copy(current.bytes);
        last_bytes = current.bytes;
    }
    damage.kept_copy = last_copy;
    return damage;
}

}  // namespace

std::optional<DamagedFile> damaged_settings() {
    return damage_of(load_current());
}

SettingsReading read_settings() {
    Loaded current = load_current();
    std::optional<DamagedFile> damage = damage_of(current);
    return {std::move(current.record), std::move(damage)};
}

std::string damaged_text(const DamagedFile& damage) {
    const std::string why =
        " (để các giới hạn an toàn người dùng đã chọn không bị bỏ qua). ";
    const std::string panel = ", rồi chọn lại cài đặt trong Halvenor Deskbridge \u203A Cài đặt.";
    if (damage.unreadable) {
        return "CÀI ĐẶT BỊ HỎNG: không đọc được tệp " + damage.file +
               " (không có quyền đọc, hoặc tệp đang bị chương trình khác khoá), nên Claude không "
               "được điều khiển máy cho tới khi đọc được tệp" +
               why + "Hãy báo người dùng: cho tài khoản này quyền đọc tệp hoặc xoá nó" + panel;
    }
    const std::string head = "CÀI ĐẶT BỊ HỎNG: tệp " + damage.file +
                             " không đọc được thành cài đặt, nên Claude không được điều khiển "
                             "máy cho tới khi tệp được sửa" +
                             why;
    if (damage.kept_copy.empty()) {
        return head +
               "Không giữ được bản sao của tệp hỏng. Hãy báo người dùng: sửa tệp này hoặc xoá nó" +
               panel;
    }
    return head + "Bản sao của tệp hỏng: " + damage.kept_copy +
           ". Hãy báo người dùng: sửa tệp này (có thể chép lại từ bản sao) hoặc xoá nó" + panel;
}

}  // namespace hdb::settings
