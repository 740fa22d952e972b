#pragma once
// The ask-mode picker and the full-access card of the safety page. Like the
// applications and folders cards they are editors only: each reads the
// settings once while it is built, keeps the user's changes, reports each of
// them through `on_change` (never while it is built, never from `value`,
// `risky` or `mark_saved`), and the page's save stores what `value` gives.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "gui/status_view.h"
#include "settings/settings.h"

namespace hdb::gui {

using OnChange = std::function<void()>;

// The ask-mode picker: how the user is asked ("pc", "chat", "none") and,
// for the first two, whether before every click and key press.
class ModePicker {
  public:
    static constexpr std::array<std::string_view, 3> kKeys = {"pc", "chat", "none"};
    static constexpr std::string_view kTitle = "Hỏi bạn trước khi Claude thao tác";
    static constexpr std::string_view kDescription =
        "Chạm để chọn một chế độ, rồi bấm \"Lưu thay đổi\" ở cuối trang để áp dụng.";
    static constexpr std::string_view kEveryAction =
        "Hỏi trước MỌI cú click và gõ phím (an toàn nhất, ví dụ phần mềm PLC)";

    explicit ModePicker(const settings::Settings& s, OnChange on_change = {});

    // A mode button was clicked; the chosen one changes nothing.
    void pick(std::string_view key);
    // The check box was clicked; it cannot be while "none" is chosen.
    void toggle_every();

    // (mode key, ask before every action).
    std::pair<std::string, bool> value() const { return {selected_, every_}; }
    // Saving needs the user's consent: "none" chosen and not yet in force.
    bool risky() const { return selected_ == "none" && applied_ != "none"; }
    void mark_saved() { applied_ = selected_; }

    const std::string& applied() const { return applied_; }
    const std::string& selected() const { return selected_; }
    bool every() const { return every_; }
    bool every_enabled() const { return selected_ != "none"; }

    // What is drawn: a mode button, the status line, the hint line.
    Look button(std::string_view key) const;
    Look status() const;
    std::string hint() const;

  private:
    void touched();

    OnChange on_change_;
    std::string applied_;
    std::string selected_;
    bool every_ = false;
};

// The ask-mode label of a mode key ("Hỏi trên máy", ...).
std::string ask_mode_label(std::string_view key);

// Full access: the AI may install software, change the computer's settings
// and run commands. Only switching it on needs the user's consent.
class FullAccessCard {
  public:
    static constexpr std::string_view kTitle = "Toàn quyền (nâng cao)";
    static constexpr std::string_view kDescription =
        "Bật lên thì Claude được tải và cài phần mềm, đổi cài đặt máy (Cài đặt Windows, Control "
        "Panel, System Settings) và chạy lệnh (cmd / PowerShell / Terminal). Vẫn hỏi theo chế độ "
        "hỏi bạn chọn ở trên. Luôn bị chặn: tắt bảo mật / diệt virus, đổi mật khẩu / tài khoản, "
        "xoá hay định dạng ổ đĩa, tắt máy. Cửa sổ xin quyền quản trị (UAC trên Windows, mật khẩu "
        "trên Mac) Claude không bấm được, bạn phải tự bấm.";
    static constexpr std::string_view kSwitch = "Cho phép Toàn quyền";
    static constexpr Colour kOnColour = 0xC0392B;

    explicit FullAccessCard(const settings::Settings& s, OnChange on_change = {});

    // The user flipped the switch.
    void toggle();
    bool value() const { return on_; }
    bool risky() const { return on_ && !saved_; }
    void mark_saved() { saved_ = on_; }

  private:
    OnChange on_change_;
    bool saved_ = false;
    bool on_ = false;
};

}  // namespace hdb::gui
