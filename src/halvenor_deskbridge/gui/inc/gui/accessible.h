#pragma once
// What assistive tools are told about a drawn control besides its role: the
// name it is read by, the states its look shows and the name of what
// pressing it does. Portable, so the pages' looks are checked natively; the
// Windows view only maps these to Windows' own values.
#include <string>
#include <string_view>

#include "gui/role.h"
#include "gui/status_view.h"

namespace hdb::gui {

// The name a control with this shown text is read by: the text on one line,
// without the marks drawn only for the eye ("■  DỪNG KHẨN CẤP" is read
// "DỪNG KHẨN CẤP", "Xem tất cả →" is read "Xem tất cả").
std::string accessible_name(std::string_view shown);

// The states a control of `role` shows in `look`: a check box or a radio
// button that is on is checked or selected; a control that can be pressed
// but runs nothing now is unavailable. The focus is the keyboard's, not the
// look's: `focused` false.
ControlState control_state(Role role, const Look& look);

// What pressing the control does, as a short phrase assistive tools offer
// ("Bấm", "Chọn", "Bật", "Tắt"); empty for controls that are not pressed
// (texts, lists, the slider) and for those that run nothing now.
std::string_view default_action(Role role, const ControlState& state);

}  // namespace hdb::gui
