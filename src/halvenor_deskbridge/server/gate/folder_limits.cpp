#include "gate/folder_limits.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "apps/match_key.h"
#include "core/action_log.h"
#include "folders/folders.h"
#include "gate/current_folder.h"
#include "text/regex.h"
#include "text/trim.h"
#include "uia/readers.h"
#include "uia/vocabulary.h"

namespace hdb::server {

const ChordTable kWriteKeys = {
    {"delete"},       {"shift", "delete"},
    {"ctrl", "x"},    {"ctrl", "v"},
    {"f2"},           {"ctrl", "z"},
    {"ctrl", "y"},    {"ctrl", "shift", "n"},
    {"ctrl", "d"},    {"command", "backspace"},
    {"command", "x"}, {"command", "v"},
    {"command", "z"}, {"command", "shift", "n"},
    {"command", "d"},
};
const ChordTable kLeaveKeys = {
    {"escape"},    {"alt", "f4"},    {"command", "w"},  {"alt", "left"},
    {"alt", "up"}, {"command", "["}, {"command", "up"}, {"backspace"},
};
const ChordTable kSaveInPlace = {
    {"ctrl", "s"},
    {"command", "s"},
    {"ctrl", "shift", "s"},
    {"command", "shift", "s"},
};
const ChordTable kSaveAccel = {
    {"alt", "f", "s"},
    {"alt", "shift", "f", "s"},
};

namespace {

using Words = std::vector<std::string_view>;

// Words in matching-key form (apps::norm).
const Words kSaveWords = {"save", "luu", "replace", "thay the", "yes",
                          "co",   "ok",  "export",  "xuat"};
const Words kSaveMenuWords = {"save", "luu"};
const Words kSaveAsWords = {"save as",     "save a copy",   "luu thanh", "luu nhu",
                            "luu ban sao", "luu duoi dang", "export",    "xuat"};
const Words kWriteMenuExact = {"cut",
                               "cat",
                               "paste",
                               "dan",
                               "new",
                               "moi",
                               "tao moi",
                               "compress",
                               "nen",
                               "move",
                               "copy here",
                               "move here",
                               "sao chep vao day",
                               "di chuyen vao day"};
const Words kWriteMenuPrefix = {"delete",
                                "xoa",
                                "rename",
                                "doi ten",
                                "move to",
                                "di chuyen",
                                "send to",
                                "gui toi",
                                "new folder",
                                "thu muc moi",
                                "paste shortcut",
                                "dan loi tat",
                                "compress to",
                                "nen thanh",
                                "extract",
                                "giai nen",
                                "permanently delete",
                                "restore",
                                "khoi phuc",
                                "undo",
                                "redo",
                                "hoan tac",
                                "lam lai"};

// The name is the word, or begins with it and a blank.
bool matches_word(std::string_view n, const Words& words) {
    for (std::string_view w : words) {
        if (n == w || (n.size() > w.size() && n.starts_with(w) && n[w.size()] == ' ')) {
            return true;
        }
    }
    return false;
}

bool has_readonly(const std::vector<settings::FolderRule>& rules) {
    for (const settings::FolderRule& rule : rules) {
        if (rule.mode != folders::kWrite) {
            return true;
        }
    }
    return false;
}

bool is_write(std::optional<std::string_view> mode) {
    return mode && *mode == folders::kWrite;
}

const std::string kViewOnly = " chỉ được xem, không được sửa / xoá / di chuyển / đổi tên.";
const std::string kNoSave = " chỉ được xem, không được lưu vào.";

// The names typed into a file dialog's name box: each line of the text, or
// the quoted names of a line that quotes them ("a.txt" "b.txt").
std::vector<std::string> typed_names(const std::string& text) {
    std::vector<std::string> names;
    const auto add = [&](std::string_view piece) {
        std::string name = text::trim(piece);
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    };
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        if (line.find('"') == std::string_view::npos) {
            add(line);
        } else {
            // Quoted or not, each piece between quotes is a name of its own.
            size_t at = 0;
            for (size_t i = 0; i <= line.size(); ++i) {
                if (i == line.size() || line[i] == '"') {
                    add(line.substr(at, i - at));
                    at = i + 1;
                }
            }
        }
        start = end + 1;
    }
    return names;
}

// A file dialog takes relative, root-relative and drive-relative names
// against the folder it shows: each such name is judged as the full path it
// leads to, and one whose place cannot be told is refused.
void add_typed_in_dialog(const std::string& text, const FolderView& view,
                         std::vector<std::string>& typed, const settings::Settings& s) {
    for (const std::string& name : typed_names(text)) {
        if (folders::typed_name_kind(name) != folders::TypedName::Relative) {
            continue;
        }
        const std::optional<std::string> full =
            view.folder ? folders::typed_in(name, *view.folder) : std::nullopt;
        if (!full) {
            throw folder_block("Không xác định được tên " + name +
                                    " trỏ tới thư mục nào nên không gõ vào hộp thoại này. Hãy "
                                    "gõ đường dẫn đầy đủ (có tên ổ đĩa).",
                                s);
        }
        typed.push_back(*full);
    }
}

// The check in a File Explorer window or file dialog.
void check_file_window(const Input& input, const Chord& combo, const FolderView& view,
                       const std::vector<std::string>& typed, bool clicked,
                       const settings::Settings& s) {
    const auto& rules = s.folder_rules;
    const bool leaving = in_table(combo, kLeaveKeys);
    if (!view.folder) {
        if (leaving) {
            return;
        }
        throw folder_block("Không xác định được thư mục đang mở nên không thao tác ở cửa sổ này.",
                           s);
    }
    const std::string& folder = *view.folder;
    const std::optional<std::string_view> mode =
        folder.empty() ? std::optional<std::string_view>(folders::kRead)
                       : folders::mode_for(folder, rules);
    if (!mode) {
        if (leaving || !typed.empty()) {
            return;
        }
        throw folder_block("Thư mục đang mở (" + folder +
                               ") nằm ngoài vùng được phép. Hãy gõ đường dẫn một thư mục được "
                               "phép vào thanh địa chỉ (hoặc Esc để đóng).",
                           s);
    }
    if (is_write(mode)) {
        return;
    }
    const std::string where = folder.empty() ? "trang này" : folder;
    if (holds_any(combo, kWriteKeys) || (input.action == "drag" && view.kind == "explorer") ||
        clicked) {
        throw folder_block(where + kViewOnly, s);
    }
    if (view.kind == "explorer" && input.point && input.label.empty()) {
        const auto [name, ctype] = uia::target_at(input.point->x, input.point->y);
        if (name.empty() && uia::kClickableTypes.contains(ctype)) {
            throw folder_block(
                where +
                    " chỉ được xem. Nút vừa bấm không có tên nên không biết có phải Xoá / Cắt / "
                    "Đổi tên không; để an toàn đã chặn. Dùng click_text với tên nút, hoặc phím mũi "
                    "tên / Enter để mở file.",
                s);
        }
    }
    if (view.kind == "save") {
        if (combo.contains("enter") || (!input.text.empty() && typed.empty())) {
            throw folder_block(where + kNoSave, s);
        }
        std::string name = input.label;
        if (input.point && name.empty()) {
            name = uia::name_at(input.point->x, input.point->y);
        }
        const std::string n = apps::match_key(name);
        if (!n.empty() && matches_word(n, kSaveWords)) {
            throw folder_block(where + kNoSave, s);
        }
    }
}

// The check in any other window: shell pop-up menus and in-place saves.
void check_other_window(const Input& input, const Chord& combo, bool clicked, bool readonly,
                        const settings::Settings& s) {
    const auto& rules = s.folder_rules;
    if (clicked) {
        const PopupFolder popup = explorer_popup_folder(input.point);
        if (popup.is_exp && (!popup.folder || !is_write(folders::mode_for(*popup.folder, rules)))) {
            const std::string where =
                popup.folder && !popup.folder->empty() ? *popup.folder : "Thư mục đang mở";
            throw folder_block(where + kViewOnly, s);
        }
    }
    if (readonly && is_inplace_save(combo, input.label, input.point)) {
        const std::optional<std::string> doc = active_doc_folder();
        if (!doc) {
            throw folder_block(
                "Có thể đang lưu đè một file từ thư mục Chỉ xem. Để an toàn, Halvenor Deskbridge "
                "chặn lưu đè tại chỗ khi có thư mục Chỉ xem. Hãy dùng Lưu thành (Save As) vào một "
                "thư mục được sửa.",
                s);
        }
        if (!is_write(folders::mode_for(*doc, rules))) {
            throw folder_block(
                "File đang mở nằm ở thư mục " + *doc + " (Chỉ xem), không được lưu đè.", s);
        }
    }
}

}  // namespace

mcp::ToolError folder_block(const std::string& msg, const settings::Settings& s) {
    log_action("folder_limit", {{"description", msg}, {"result", "blocked"}});
    return mcp::ToolError(msg + " Người dùng chỉ cho phép: " + folders::describe(s.folder_rules) +
                          ". Không được tìm cách khác; nếu cần, nhờ người dùng thêm thư mục trong "
                          "Halvenor Deskbridge \u203A Cài đặt \u203A Ổ đĩa và thư mục.");
}

std::string save_target_name(const std::string& label, std::optional<platform::Point> point) {
    std::string name = label;
    if (point && name.empty()) {
        name = uia::name_at(point->x, point->y);
    }
    return apps::match_key(name);
}

bool is_inplace_save(const Chord& combo, const std::string& label,
                     std::optional<platform::Point> point) {
    if (holds_any(combo, kSaveInPlace) || holds_any(combo, kSaveAccel)) {
        return true;
    }
    const std::string n = save_target_name(label, point);
    if (n.empty() || matches_word(n, kSaveAsWords)) {
        return false;
    }
    return matches_word(n, kSaveMenuWords);
}

bool is_write_command(const std::string& name) {
    const std::string n = apps::match_key(name);
    if (n.empty()) {
        return false;
    }
    for (std::string_view w : kWriteMenuExact) {
        if (n == w) {
            return true;
        }
    }
    return matches_word(n, kWriteMenuPrefix);
}

void check_folders(const Input& input) {
    const settings::Settings s = settings::Settings::load();
    if (!s.limit_folders) {
        return;
    }
    const auto& rules = s.folder_rules;
    const Chord combo = gate_chord(input.keys);
    const FolderView view = current_folder();
    std::vector<std::string> typed;
    try {
        typed = folders::paths_in(input.text);
    } catch (const text::RegexTooComplex&) {
        throw folder_block(
            "Không kiểm tra được các đường dẫn trong chữ cần gõ nên không gõ, để an toàn.", s);
    }
    if (view.kind == "save" || view.kind == "open") {
        add_typed_in_dialog(input.text, view, typed, s);
    }
    for (const std::string& p : typed) {
        const std::optional<std::string_view> m = folders::mode_for(p, rules);
        if (!m) {
            throw folder_block("Đường dẫn " + p + " nằm ngoài vùng được phép.", s);
        }
        if (view.kind == "save" && !is_write(m)) {
            throw folder_block("Thư mục " + p + kNoSave, s);
        }
    }
    const bool readonly = has_readonly(rules);
    const bool clicked = (input.point || !input.label.empty()) && readonly &&
                         is_write_command(save_target_name(input.label, input.point));
    if (!view.kind.empty()) {
        check_file_window(input, combo, view, typed, clicked, s);
    } else {
        check_other_window(input, combo, clicked, readonly, s);
    }
}

void check_reading() {
    const settings::Settings s = settings::Settings::load();
    if (!s.limit_folders) {
        return;
    }
    const FolderView view = current_folder();
    if (!view.kind.empty() && view.folder && !view.folder->empty() &&
        !folders::mode_for(*view.folder, s.folder_rules)) {
        throw folder_block(
            "Thư mục đang mở (" + *view.folder + ") nằm ngoài vùng được phép nên không được xem.",
            s);
    }
}

}  // namespace hdb::server
