#pragma once
// Whether this process or a window runs with administrator rights. Windows
// drops keyboard and mouse input that an ordinary process sends to a window
// of an elevated one, so a refusal can be explained to the AI instead of
// failing without a reason. Every query looks afresh and never raises.
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace hdb::elevation {

// What the AI is told to ask the user when the program it operates runs
// with administrator rights: turn administrator mode on once in the panel
// (its card has the title in quotes) and reopen the AI client.
inline constexpr std::string_view kAdminHint =
    "Nếu phần mềm này chạy quyền quản trị (KingView, SCADA, bộ cài...): nhờ người dùng mở "
    "Halvenor Deskbridge > Cài đặt > bật \"Điều khiển phần mềm chạy quyền quản trị\" (bấm Có ở "
    "hộp UAC một lần), rồi mở lại Claude. KHÔNG bảo người dùng chạy Deskbridge bằng Run as "
    "administrator (không có tác dụng).";

// Why administrator mode cannot be turned on for this account.
inline constexpr std::string_view kNotAnAdministrator =
    "Tài khoản Windows này không phải tài khoản quản trị (hoặc UAC đang tắt), nên không bật "
    "được. Hãy đăng nhập bằng tài khoản quản trị.";

// This process runs with administrator rights; false when that cannot be read.
bool is_elevated();

// The token's elevation type: 1 not split, 2 elevated, 3 an administrator's
// limited token; 0 when it cannot be read.
int elevation_type();

struct EnableCheck {
    bool allowed = false;
    std::string reason;  // empty when allowed
};
// Allowed for an administrator working with the limited half of a split
// token, and for a process that is already elevated.
EnableCheck can_enable();

// Windows would block this process's input to the window: its process runs
// elevated (or guards its token) while this one does not. A window whose
// process cannot be opened, or no window, gives false.
bool window_is_elevated(platform::WindowHandle window);
// The same for the current foreground window.
bool foreground_is_elevated();

}  // namespace hdb::elevation
