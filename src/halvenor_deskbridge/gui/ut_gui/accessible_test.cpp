#include "gui/accessible.h"

#include <gtest/gtest.h>

#include "gui/scope_cards.h"
#include "gui/status_view.h"
#include "settings/settings.h"

namespace hdb::gui {
namespace {

TEST(AccessibleTest, NamesAreTheShownTextWithoutItsMarks) {
    const std::pair<std::string, std::string> cases[] = {
        {"■  DỪNG KHẨN CẤP", "DỪNG KHẨN CẤP"},
        {"▶  Cho phép hoạt động", "Cho phép hoạt động"},
        {"●  ĐÃ DỪNG", "ĐÃ DỪNG"},
        {"✓ Hỏi qua khung chat", "Hỏi qua khung chat"},
        {"Xem tất cả →", "Xem tất cả"},
        {"Mở khung chat…", "Mở khung chat…"},
        {"?   Hướng dẫn", "Hướng dẫn"},
        {"⚙   Cài đặt an toàn", "Cài đặt an toàn"},
        {"Mở khung chat mới?", "Mở khung chat mới?"},  // a question keeps its mark
        {"Claude tự làm mọi việc,\nkhông hỏi.", "Claude tự làm mọi việc, không hỏi."},
        {"  a  \t b ", "a b"},
        {"✓", ""},
        {"", ""},
        {"Tắt ■ giữa", "Tắt ■ giữa"},  // a mark inside the text stays
    };
    for (const auto& [shown, name] : cases) {
        EXPECT_EQ(accessible_name(shown), name) << shown;
    }
}

TEST(AccessibleTest, StatesAndDefaultActionsFollowTheLook) {
    Look on;
    on.on = true;
    on.command = {Command::Kind::ToggleSplit};
    Look off = on;
    off.on = false;
    Look idle;  // a control that runs nothing now (the save button of a clean page)
    idle.on = true;
    Look dialog;  // a dialog's buttons hand their key on, with no command of the panel
    dialog.command = {Command::Kind::None, "ok"};
    struct Case {
        Role role;
        Look look;
        ControlState state;
        std::string action;
    };
    const Case cases[] = {
        {Role::CheckBox, on, {.checked = true}, "Tắt"},
        {Role::CheckBox, off, {}, "Bật"},
        {Role::RadioButton, on, {.selected = true}, "Chọn"},
        {Role::RadioButton, off, {}, "Chọn"},
        {Role::PushButton, on, {}, "Bấm"},
        {Role::PushButton, dialog, {}, "Bấm"},
        {Role::PushButton, idle, {.unavailable = true}, ""},
        {Role::CheckBox, idle, {.checked = true, .unavailable = true}, ""},
        {Role::Slider, on, {}, ""},
        {Role::Slider, idle, {}, ""},  // moved, never unavailable for want of a press
        {Role::StaticText, idle, {}, ""},
        {Role::List, idle, {}, ""},
        {Role::EditableText, idle, {}, ""},
    };
    for (const Case& c : cases) {
        const ControlState state = control_state(c.role, c.look);
        EXPECT_EQ(state, c.state) << static_cast<int>(c.role);
        EXPECT_EQ(default_action(c.role, state), c.action) << static_cast<int>(c.role);
    }
}

// The ask-mode picker's choices tell which one is chosen; each one takes
// the click.
TEST(AccessibleTest, TheChosenAskModeIsSelected) {
    settings::Settings s;
    s.confirm_mode = "none";
    const ModePicker picker(s);
    for (const auto key : ModePicker::kKeys) {
        const ControlState state = control_state(Role::RadioButton, picker.button(key));
        EXPECT_EQ(state.selected, key == "none") << key;
        EXPECT_FALSE(state.unavailable) << key;
    }
}

}  // namespace
}  // namespace hdb::gui
