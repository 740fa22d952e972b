// The folder card: fixed drive lines, saved and added folder lines, and
// whether the chosen rules amount to no limit at all.
#include "gui/folder_picker.h"

#include <algorithm>
#include <set>

#include "folders/folders.h"
#include "platform/files.h"

namespace hdb::gui {

namespace {

const std::string kRead(folders::kRead);
const std::string kWrite(folders::kWrite);

std::string mode_key(const std::string& mode) {
    return mode == kWrite ? kWrite : kRead;
}

// The system's own form of a chosen folder: "\" separators.
std::string native(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::vector<std::string> default_roots() {
    std::vector<std::string> roots;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (platform::is_directory(root)) {
            roots.push_back(root);
        }
    }
    return roots;
}

FolderPicker::FolderPicker(const settings::Settings& s, Roots roots, ChooseFolder choose,
                           std::function<void()> on_change)
    : roots_(std::move(roots)), choose_(std::move(choose)), on_change_(std::move(on_change)) {
    // The saved rules by comparison key: a later rule of the same key takes
    // the earlier one's place.
    std::vector<std::pair<std::string, settings::FolderRule>> index;
    for (const auto& rule : s.folder_rules) {
        const std::string key = folders::norm_path(rule.path);
        const auto same = std::find_if(index.begin(), index.end(),
                                       [&](const auto& item) { return item.first == key; });
        if (same != index.end()) {
            same->second = rule;
        } else {
            index.emplace_back(key, rule);
        }
    }
    for (const auto& root : roots_()) {
        const std::string key = folders::norm_path(root);
        const auto saved = std::find_if(index.begin(), index.end(),
                                        [&](const auto& item) { return item.first == key; });
        const bool found = saved != index.end();
        std::string mode = kWrite;
        bool on = true;
        if (s.limit_folders) {
            on = found;
            mode = found ? mode_key(saved->second.mode) : kRead;
        }
        if (found) {
            index.erase(saved);
        }
        add_row(root, on, mode, false);
    }
    for (const auto& [key, rule] : index) {
        add_row(rule.path, true, mode_key(rule.mode), true);
    }
    update_info();
}

void FolderPicker::add_row(const std::string& path, bool on, const std::string& mode,
                           bool removable) {
    rows_.push_back(FolderRow{next_id_++, path, on, mode_key(mode), removable});
}

void FolderPicker::touched() {
    update_info();
    if (redraw_) {
        redraw_();
    }
    if (on_change_) {
        on_change_();
    }
}

void FolderPicker::toggle(int id) {
    for (auto& row : rows_) {
        if (row.id == id) {
            row.on = !row.on;
            touched();
            return;
        }
    }
}

void FolderPicker::set_mode(int id, const std::string& mode) {
    for (auto& row : rows_) {
        if (row.id == id) {
            row.mode = mode_key(mode);
            touched();
            return;
        }
    }
}

void FolderPicker::remove(int id) {
    const auto row = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const FolderRow& r) { return r.id == id && r.removable; });
    if (row == rows_.end()) {
        return;
    }
    rows_.erase(row);
    touched();
}

void FolderPicker::add_folder() {
    const std::string chosen = choose_ ? choose_() : std::string();
    if (chosen.empty()) {
        return;
    }
    const std::string path = native(chosen);
    const std::string key = folders::norm_path(path);
    for (const auto& row : rows_) {
        if (folders::norm_path(row.path) == key) {
            return;
        }
    }
    add_row(path, true, kRead, true);
    touched();
}

void FolderPicker::set_all(bool on) {
    for (auto& row : rows_) {
        row.on = on;
    }
    touched();
}

FolderChoice FolderPicker::value() const {
    FolderChoice choice;
    bool any_read = false;
    std::set<std::string> full;
    for (const auto& row : rows_) {
        if (!row.on) {
            continue;
        }
        choice.rules.push_back(settings::FolderRule{row.path, row.mode});
        if (row.mode == kWrite) {
            full.insert(folders::norm_path(row.path));
        } else {
            any_read = true;
        }
    }
    // The drives of now, not those the card was built with.
    const auto roots = roots_();
    const bool every_drive = std::all_of(roots.begin(), roots.end(), [&](const std::string& root) {
        return full.count(folders::norm_path(root)) != 0;
    });
    choice.limit_folders = !(every_drive && !any_read);
    return choice;
}

void FolderPicker::update_info() {
    const FolderChoice choice = value();
    if (!choice.limit_folders) {
        info_ = "Đang chọn: mọi ổ đĩa, xem và sửa (không giới hạn).";
    } else if (choice.rules.empty()) {
        info_ = "Đang chọn: không ổ đĩa / thư mục nào (Claude không mở được thư mục nào).";
    } else {
        info_ = "Đang chọn: " + folders::describe(choice.rules);
    }
}

}  // namespace hdb::gui
