#pragma once
// The folder card of the safety page: the drives and folders the AI may
// reach, each "Chỉ xem" or "Xem và sửa". The card only edits; the page's
// save reads `value`. Everything runs on the window thread; choosing a
// folder blocks in its modal dialog.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings.h"

namespace hdb::gui {

// The drive roots that exist now, "A:\" to "Z:\" in that order.
std::vector<std::string> default_roots();

struct FolderRow {
    int id = 0;  // names the row for the view's clicks; never reused
    std::string path;
    bool on = false;
    std::string mode;  // "read" or "write"
    bool removable = false;
};

struct FolderChoice {
    bool limit_folders = false;
    std::vector<settings::FolderRule> rules;
    bool operator==(const FolderChoice&) const = default;
};

class FolderPicker {
  public:
    // The card's heading.
    static constexpr const char* kTitle = "Ổ đĩa và thư mục Claude được vào";
    static constexpr const char* kDescription =
        "Tích ổ đĩa / thư mục được phép và chọn Chỉ xem hoặc Xem và sửa. Claude không mở, "
        "không xem, không gõ đường dẫn ra ngoài vùng này, không lưu / xoá / đổi tên trong vùng "
        "Chỉ xem. Lưu ý: đây là hàng rào của Halvenor Deskbridge cho File Explorer, hộp thoại "
        "Mở / Lưu và đường dẫn gõ vào; phần mềm tự mở file theo cách riêng của nó thì không "
        "kiểm soát hết được. Muốn khoá tuyệt đối, hãy phân quyền thư mục trong Windows / macOS.";
    // The button that adds a folder.
    static constexpr const char* kAddFolder = "Thêm thư mục...";

    using Roots = std::function<std::vector<std::string>()>;
    // The modal folder dialog: the chosen folder, "" when cancelled.
    using ChooseFolder = std::function<std::string()>;

    // Reads `limit_folders` and `folder_rules` of `s` once. `on_change`
    // runs after each change the user makes, never while the card is built.
    FolderPicker(const settings::Settings& s, Roots roots, ChooseFolder choose,
                 std::function<void()> on_change = {});

    void set_redraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

    // A click on the row's check box.
    void toggle(int id);
    // A click on a segment of the row's selector ("read" or "write").
    void set_mode(int id, const std::string& mode);
    void remove(int id);
    void add_folder();
    void set_all(bool on);

    FolderChoice value() const;
    const std::vector<FolderRow>& rows() const { return rows_; }
    const std::string& info() const { return info_; }

  private:
    void add_row(const std::string& path, bool on, const std::string& mode, bool removable);
    void touched();
    void update_info();

    Roots roots_;
    ChooseFolder choose_;
    std::function<void()> on_change_;
    std::function<void()> redraw_;
    std::vector<FolderRow> rows_;
    int next_id_ = 1;
    std::string info_;
};

}  // namespace hdb::gui
