// The tray menu's items and the one-time notice marker.
#include <exception>

#include "platform/environment.h"
#include "platform/files.h"
#include "settings/home.h"
#include "tray/tray_menu.h"

namespace hdb::tray {

std::vector<TrayMenuItem> tray_menu(bool stopped) {
    return {
        {"Mở Halvenor Deskbridge", TrayAction::Open, true},
        stopped ? TrayMenuItem{"Cho phép hoạt động lại", TrayAction::AllowAgain}
                : TrayMenuItem{"Dừng khẩn cấp", TrayAction::Stop},
        {"", std::nullopt},
        {"Thoát bảng điều khiển", TrayAction::Quit},
    };
}

bool tray_switched_off() {
    return platform::get_env("HDB_NO_TRAY") == "1";
}

std::string hint_file() {
    return settings::home_dir() + "/tray-hint-shown";
}

bool first_hide() {
    if (platform::file_exists(hint_file())) {
        return false;
    }
    try {
        settings::ensure_home();
        platform::replace_file(hint_file(), "1");
    } catch (const std::exception&) {
        // Not writable: the notice shows again next time, which is harmless.
    }
    return true;
}

}  // namespace hdb::tray
