// The ask-mode picker and the full-access card.
#include <algorithm>

#include "gui/scope_cards.h"
#include "settings/modes.h"

namespace hdb::gui {

namespace {

struct Hint {
    std::string_view key;
    std::string_view text;
};

constexpr std::array<Hint, 3> kHints = {{
    {"pc",
     "Hiện hộp thoại hỏi ngay trên máy: luôn hỏi khi Claude bật phần mềm mới, đóng chương trình, "
     "xoá vĩnh viễn hoặc gõ lệnh nguy hiểm. Hợp khi bạn ngồi ở máy."},
    {"chat",
     "Claude hỏi ngay trong khung chat thay vì hộp thoại trên máy, nên trả lời được từ điện thoại "
     "khi đi vắng. Máy được giữ thức. Hãy để máy mở khoá."},
    {"none",
     "Claude tự làm mọi việc, không hỏi. Vẫn dừng khẩn cấp được; phím tắt nguy hiểm (khoá máy, "
     "Ctrl+Alt+Del) luôn bị chặn; và chỉ dùng các ứng dụng trong danh sách được phép (nếu có)."},
}};

}  // namespace

std::string ask_mode_label(std::string_view key) {
    for (const auto& entry : settings::kAskModes) {
        if (entry.key == key) {
            return std::string(entry.label);
        }
    }
    return std::string(key);
}

ModePicker::ModePicker(const settings::Settings& s, OnChange on_change)
    : on_change_(std::move(on_change)),
      applied_(settings::ask_mode(s)),
      selected_(applied_),
      every_(s.confirm_mode == "all") {}

void ModePicker::pick(std::string_view key) {
    if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end() || key == selected_) {
        return;
    }
    selected_ = std::string(key);
    touched();
}

void ModePicker::toggle_every() {
    if (!every_enabled()) {
        return;
    }
    every_ = !every_;
    touched();
}

void ModePicker::touched() {
    if (on_change_) {
        on_change_();
    }
}

Look ModePicker::button(std::string_view key) const {
    Look look;
    const bool chosen = key == selected_;
    look.text = (chosen ? "✓ " : "") + ask_mode_label(key);
    look.fill = chosen ? kBlue : kTransparent;
    look.text_colour = chosen ? kWhite : kText;
    look.hover = chosen ? kBlueHover : kBorder;
    look.border_width = chosen ? 0 : 2;
    look.border = kBorder;
    look.on = chosen;
    look.command = {Command::Kind::PickMode, std::string(key)};
    return look;
}

Look ModePicker::status() const {
    Look look;
    if (selected_ == applied_) {
        look.text = "Đang dùng: " + ask_mode_label(applied_);
        look.text_colour = kText;
    } else {
        look.text = "Đang chọn: " + ask_mode_label(selected_) +
                    "  (chưa lưu · đang dùng: " + ask_mode_label(applied_) + ")";
        look.text_colour = kAmber;
    }
    return look;
}

std::string ModePicker::hint() const {
    for (const auto& hint : kHints) {
        if (hint.key == selected_) {
            return std::string(hint.text);
        }
    }
    return {};
}

FullAccessCard::FullAccessCard(const settings::Settings& s, OnChange on_change)
    : on_change_(std::move(on_change)), saved_(s.full_access), on_(saved_) {}

void FullAccessCard::toggle() {
    on_ = !on_;
    if (on_change_) {
        on_change_();
    }
}

}  // namespace hdb::gui
