#pragma once
// The safety settings page as an editor: it shows the stored settings,
// keeps the user's changes (the page is "dirty" from the first change until
// a completed save), asks before the two risky changes, and stores the whole
// page in one write. Undo builds a new page from the stored settings. All of
// it runs on the window thread; the one background step of a save only
// rewrites the settings file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app_picker.h"
#include "gui/folder_picker.h"
#include "gui/panel_view.h"
#include "gui/scope_cards.h"
#include "gui/status_view.h"
#include "settings/settings.h"

namespace hdb::gui {

// What the page needs of the panel window.
class SafetyHost {
  public:
    virtual ~SafetyHost() = default;
    virtual bool ask(const std::string& message) = 0;
    virtual void error(const std::string& message) = 0;
    // Schedules calls on the window thread.
    virtual std::shared_ptr<Dispatcher> dispatcher() = 0;
    // The overview's status, redrawn from the stored settings.
    virtual void refresh_status() = 0;
    // Something the page shows has changed.
    virtual void changed() = 0;
};

using SettingsChange = std::function<void(settings::Settings&)>;

struct SafetyServices {
    // Loads, changes and saves the settings under the save lock; refuses a
    // settings file that could not be read. Throws with the Vietnamese text.
    std::function<settings::Settings(const SettingsChange&)> update;
    // The program names behind the chosen applications (slow).
    std::function<std::vector<std::string>(const std::vector<apps::AppEntry>&)> resolve_exes;
    // Runs work on a thread of its own that does not keep the process alive.
    std::function<void(std::function<void()>)> background;
    // The installed applications (slow), the drives, and the folder dialog
    // of the applications and folders cards.
    AppPicker::Listing listing;
    FolderPicker::Roots roots;
    FolderPicker::ChooseFolder choose_folder;

    static SafetyServices installed();
};

// The texts of the page.
namespace safety_text {
inline constexpr std::string_view kTitle = "Cài đặt an toàn";
inline constexpr std::string_view kSubtitle =
    "Chỉnh thoải mái rồi bấm \"Lưu thay đổi\" để áp dụng. Chưa lưu thì chưa có gì thay đổi.";
inline constexpr std::string_view kDirty = "● Có thay đổi chưa lưu";
inline constexpr std::string_view kSave = "Lưu thay đổi";
inline constexpr std::string_view kRevert = "Hoàn tác";
inline constexpr std::string_view kSplitTitle = "Chia đôi màn hình với Claude";
inline constexpr std::string_view kSplitDescription =
    "Khi Claude mở hoặc chuyển sang một phần mềm, phần mềm đó và cửa sổ Claude được xếp cạnh "
    "nhau, không cửa sổ nào che cửa sổ nào, để bạn vẫn ra lệnh được.";
inline constexpr std::string_view kSplitSwitch = "Tự chia màn hình";
inline constexpr std::string_view kLeft = "Claude bên trái";
inline constexpr std::string_view kRight = "Claude bên phải";
inline constexpr std::string_view kPinsTitle = "Thông tin ghim cho Claude";
inline constexpr std::string_view kPinsDescription =
    "Claude nhận các dòng này ở đầu MỌI khung chat, cũ hay mới, không cần nhắc lại. Ví dụ: tên "
    "dự án, thư mục lưu file, quy tắc đặt tên. Trong khung chat bạn cũng có thể nói \"ghim giúp: "
    "...\". Giữ ngắn gọn. Có hiệu lực ở khung chat mới.";
inline constexpr std::string_view kSaved = "✔ Đã lưu. Có hiệu lực ngay.";
inline constexpr std::string_view kAskNone =
    "Chuyển sang chế độ \"Không hỏi\"?\n\nClaude sẽ tự làm mọi việc mà không hỏi bạn. Vẫn còn "
    "nút dừng khẩn cấp và các phím tắt nguy hiểm luôn bị chặn, nhưng bạn sẽ không được hỏi trước "
    "từng việc.";
inline constexpr std::string_view kAskFullAccess =
    "Bật Toàn quyền?\n\nClaude sẽ được cài phần mềm, đổi cài đặt máy và chạy lệnh. Chỉ bật khi "
    "bạn tin tưởng việc đang giao, và nên để chế độ hỏi là \"Hỏi trên máy\" hoặc \"Hỏi qua khung "
    "chat\".";
// The applications and folders cards' buttons that tick or clear every row.
inline constexpr std::string_view kSelectAll = "Chọn tất cả";
inline constexpr std::string_view kSelectNone = "Bỏ chọn tất cả";
inline constexpr std::string_view kSaveFailed =
    "Chưa lưu được cài đặt, các thay đổi vẫn còn trên trang:\n";
}  // namespace safety_text

// The positions of the width-share slider: from 25 up to the most the
// settings allow.
inline constexpr int64_t kWidthShareMin = 25;
inline constexpr int64_t kWidthShareMax = settings::kAiWidthBounds.max;
inline constexpr int64_t kWidthShareStep = 5;
inline constexpr int kSavedMessageMs = 3000;

class SafetyPage {
  public:
    // Builds the page from the stored settings: clean, the pinned notes
    // loaded.
    SafetyPage(SafetyHost& host, SafetyServices services);
    ~SafetyPage();
    SafetyPage(const SafetyPage&) = delete;
    SafetyPage& operator=(const SafetyPage&) = delete;

    // The user's changes. Each one that changes something makes the page
    // dirty; the ones that change nothing (the chosen mode or side clicked
    // again, the slider left where the hint is) leave it as it is.
    void pick_mode(std::string_view key);
    void toggle_every_action();
    void toggle_full_access();
    void toggle_split();
    void pick_side(std::string_view side);  // "left" or "right"
    void move_width_share(int64_t percent);
    // A key was released in the pinned-notes box, which now holds `text`;
    // any key counts as a change, an arrow key too.
    void pins_key_released(std::string text);
    // Reloads the pinned notes from the store, unless the box holds edits
    // that were not saved. Called each time the page is shown.
    void load_pins();
    // Any change of the page (the cards' `on_change`).
    void mark_dirty();

    // Both "Lưu thay đổi" buttons.
    void save();

    bool dirty() const { return dirty_; }
    const std::string& saved_message() const { return saved_message_; }
    ModePicker& mode_picker() { return *mode_picker_; }
    FullAccessCard& full_card() { return *full_card_; }
    AppPicker& app_picker() { return *app_picker_; }
    FolderPicker& folder_picker() { return *folder_picker_; }
    const ModePicker& mode_picker() const { return *mode_picker_; }
    const FullAccessCard& full_card() const { return *full_card_; }
    bool split() const { return draft_.side_by_side; }
    const std::string& side() const { return draft_.ai_side; }
    int64_t width_share() const { return draft_.ai_width_pct; }
    int64_t max_width() const { return draft_.max_width; }
    // "Claude chiếm 35% chiều ngang màn hình, phần mềm chiếm phần còn lại."
    std::string width_hint() const;
    const std::string& pins() const { return pins_; }
    // "n/2000 ký tự", red past the limit.
    Look pins_counter() const;

  private:
    // Every safety setting as the page shows it, with `apps` the
    // applications card's choice.
    settings::Settings edited(const AppChoice& apps) const;

    SafetyHost& host_;
    SafetyServices services_;
    std::shared_ptr<bool> alive_;
    // The settings the page was built from, with the changes of its own
    // switches (split, side, width share); the cards keep theirs.
    settings::Settings draft_;
    bool dirty_ = false;
    std::unique_ptr<ModePicker> mode_picker_;
    std::unique_ptr<AppPicker> app_picker_;
    std::unique_ptr<FolderPicker> folder_picker_;
    std::unique_ptr<FullAccessCard> full_card_;
    std::string pins_;
    std::string pins_kept_;  // the box's text as last loaded or saved
    std::string saved_message_;
};

// What the page stores of `text` as pinned notes: trimmed, then cut to the
// limit.
std::string pinned_notes_to_store(std::string_view text);

}  // namespace hdb::gui
