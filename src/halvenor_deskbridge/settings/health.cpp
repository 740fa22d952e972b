// The state of settings.json as the loader sees it.
#include "platform/files.h"
#include "settings/health.h"
#include "settings/home.h"
#include "stored_file.h"

namespace hdb::settings {

FileHealth settings_file_health() {
    const StoredFile file = read_stored(settings_file());
    switch (file.status) {
        case platform::ReadStatus::Ok:
            return file.object ? FileHealth::Usable : FileHealth::Damaged;
        case platform::ReadStatus::NotFound:
            return FileHealth::Missing;
        case platform::ReadStatus::Transient:
        case platform::ReadStatus::Failed:
        default:
            return FileHealth::Unreadable;
    }
}

std::string settings_file_notice(FileHealth health) {
    std::string notice;
    switch (health) {
        case FileHealth::Damaged:
            notice = "Tệp cài đặt bị hỏng nên đang dùng cài đặt mặc định: " + settings_file() +
                     ". Bảng điều khiển không ghi đè lên tệp này; hãy sửa hoặc xoá nó.";
            break;
        case FileHealth::Unreadable:
            notice = "Không đọc được tệp cài đặt nên đang dùng cài đặt mặc định: " + settings_file() +
                     ". Bảng điều khiển không ghi đè lên tệp này; hãy kiểm tra quyền truy cập.";
            break;
        case FileHealth::Missing:
        case FileHealth::Usable:
        default:
            return "";
    }
    const std::string kept = settings_file() + ".bad";
    if (platform::file_exists(kept)) {
        notice += " Bản sao được giữ ở: " + kept + ".";
    }
    return notice;
}

}  // namespace hdb::settings
