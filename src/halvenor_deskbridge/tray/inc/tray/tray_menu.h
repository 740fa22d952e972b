#pragma once
// What the notification-area icon offers, and its one-time notice about
// hiding the panel there.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::tray {

inline constexpr std::string_view kTrayName = "HalvenorDeskbridge";

// What a menu item does. The stop item carries the intent its label shows,
// so a label drawn before the state changed can never lift a stop.
enum class TrayAction { Open, Stop, AllowAgain, Quit };

struct TrayMenuItem {
    std::string label;
    std::optional<TrayAction> action;  // none: a separator
    bool is_default = false;
};

// The menu as it must look now; built afresh every time the menu opens.
std::vector<TrayMenuItem> tray_menu(bool stopped);

// Whether the icon is switched off for this run (HDB_NO_TRAY is exactly "1").
bool tray_switched_off();

// tray-hint-shown in the data folder.
std::string hint_file();

// True the first time for this data folder (and whenever the marker cannot
// be written); writes the marker.
bool first_hide();

inline constexpr std::string_view kHideNotice =
    "Vẫn đang chạy cạnh đồng hồ. AI vẫn làm việc bình thường. Bấm vào biểu tượng để mở lại, "
    "chuột phải để thoát.";

}  // namespace hdb::tray
