#include "settings/home.h"

#include <cstdint>
#include <cstdio>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "settings/errors.h"

namespace hdb::settings {

namespace {

// The folder of `path`; "." for a bare name.
std::string folder_of(const std::string& path) {
    return path.find_first_of("\\/") == std::string::npos ? std::string(".")
                                                          : platform::parent_folder(path);
}

// Longer keys would make marker names too long for some folders; their
// markers could then not be made, and a client that cannot be disconnected
// would keep working.
constexpr size_t kLongestPlainKey = 64;

bool plain_name(std::string_view key) {
    if (key.empty() || key.size() > kLongestPlainKey || key.back() == '.' ||
        key.find("..") != std::string_view::npos) {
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
    return platform::join_path(profile.value_or("."), {".halvenor-deskbridge"});
}

const std::string& home_dir() {
    static const std::string home = resolve_home(platform::get_env("HDB_HOME"),
                                                 platform::known_folder(platform::Folder::Profile));
    return home;
}

std::string in_home(std::string_view name) {
    return platform::join_path(home_dir(), {name});
}

const std::string& settings_file() {
    static const std::string path = in_home("settings.json");
    return path;
}

const std::string& stop_file() {
    static const std::string path = in_home("STOP");
    return path;
}

const std::string& log_file() {
    static const std::string path = in_home("actions.log");
    return path;
}

const std::string& claude_disconnect_file() {
    static const std::string path = disconnect_file("claude");
    return path;
}

const std::string& assets_dir() {
    static const std::string path = platform::join_path(
        folder_of(platform::executable_path().value_or("")), {"halvenor_deskbridge", "assets"});
    return path;
}

void ensure_home() {
    if (!platform::is_directory(home_dir()) && !platform::create_directories(home_dir())) {
        throw FileError("Không tạo được thư mục dữ liệu " + home_dir());
    }
}

bool is_stopped() {
    return platform::file_exists(stop_file());
}

void set_stopped(bool stopped) {
    ensure_home();
    if (stopped) {
        if (!platform::replace_file(stop_file(), "")) {
            throw FileError("Không tạo được tệp " + stop_file());
        }
    } else if (!platform::remove_file(stop_file()) && platform::file_exists(stop_file())) {
        throw FileError("Không xoá được tệp " + stop_file());
    }
}

std::string file_key(std::string_view client) {
    return plain_name(client) ? std::string(client) : hashed_name(client);
}

std::string disconnect_file(std::string_view client) {
    return in_home(client == "claude" ? std::string("DISCONNECTED")
                                      : "DISCONNECTED-" + file_key(client));
}

std::string alive_file(std::string_view client) {
    return in_home("running-" + file_key(client) + ".json");
}

}  // namespace hdb::settings
