#include "settings/home.h"

#include <cstdint>
#include <cstdio>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "settings/errors.h"

namespace hdb::settings {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

std::string join(const std::string& folder, std::string_view name) {
    return folder + kSeparator + std::string(name);
}

std::string in_home(std::string_view name) {
    return join(HOME_DIR(), name);
}

std::string folder_of(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

bool plain_name(std::string_view key) {
    if (key.empty() || key.back() == '.' || key.find("..") != std::string_view::npos) {
        return false;
    }
    for (unsigned char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// FNV-1a: a stable name for a key, not a secret.
std::string hashed_name(std::string_view key) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : key) {
        h = (h ^ c) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string("key-") + hex;
}

}  // namespace

std::string resolve_home(const std::optional<std::string>& hdb_home,
                         const std::optional<std::string>& profile) {
    if (hdb_home && !hdb_home->empty()) {
        return *hdb_home;
    }
    return join(profile.value_or("."), ".halvenor-deskbridge");
}

const std::string& HOME_DIR() {
    static const std::string home = resolve_home(platform::get_env("HDB_HOME"),
                                                 platform::known_folder(platform::Folder::Profile));
    return home;
}

const std::string& SETTINGS_FILE() {
    static const std::string path = in_home("settings.json");
    return path;
}

const std::string& STOP_FILE() {
    static const std::string path = in_home("STOP");
    return path;
}

const std::string& LOG_FILE() {
    static const std::string path = in_home("actions.log");
    return path;
}

const std::string& DISCONNECT_FILE() {
    static const std::string path = disconnect_file("claude");
    return path;
}

const std::string& ASSETS_DIR() {
    static const std::string path = join(
        join(folder_of(platform::executable_path().value_or("")), "halvenor_deskbridge"), "assets");
    return path;
}

void ensure_home() {
    if (!platform::is_directory(HOME_DIR()) && !platform::create_directories(HOME_DIR())) {
        throw FileError("Không tạo được thư mục dữ liệu " + HOME_DIR());
    }
}

bool is_stopped() {
    return platform::file_exists(STOP_FILE());
}

void set_stopped(bool stopped) {
    ensure_home();
    if (stopped) {
        if (!platform::write_file(STOP_FILE(), "")) {
            throw FileError("Không tạo được tệp " + STOP_FILE());
        }
    } else if (!platform::remove_file(STOP_FILE()) && platform::file_exists(STOP_FILE())) {
        throw FileError("Không xoá được tệp " + STOP_FILE());
    }
}

std::string _file_key(std::string_view client) {
    return plain_name(client) ? std::string(client) : hashed_name(client);
}

std::string disconnect_file(std::string_view client) {
    return in_home(client == "claude" ? std::string("DISCONNECTED")
                                      : "DISCONNECTED-" + _file_key(client));
}

std::string alive_file(std::string_view client) {
    return in_home("running-" + _file_key(client) + ".json");
}

}  // namespace hdb::settings
