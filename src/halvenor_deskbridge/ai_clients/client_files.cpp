#include "ai_clients/client_files.h"

#include <algorithm>

#include "ai_clients/errors.h"
#include "json/parse.h"
#include "json/write.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "settings/errors.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "settings/settings.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::ai_clients {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string env_or(const std::string& name, const std::string& fallback) {
    const auto value = platform::get_env(name);
    return value && !value->empty() ? *value : fallback;
}

}  // namespace

std::string home_folder() {
    return env_or("USERPROFILE", platform::known_folder(platform::Folder::Profile).value_or(""));
}

std::string local_app_data() {
    return env_or("LOCALAPPDATA", platform::join_path(home_folder(), {"AppData", "Local"}));
}

std::string roaming_app_data() {
    return env_or("APPDATA", platform::join_path(home_folder(), {"AppData", "Roaming"}));
}

std::optional<std::string> read_client_file(const std::string& path) {
    platform::ReadResult read = platform::read_file(path);
    switch (read.status) {
        case platform::ReadStatus::Ok:
            return std::move(read.bytes);
        case platform::ReadStatus::NotFound:
            return std::nullopt;
        case platform::ReadStatus::Transient:
            throw SystemError("Không đọc được " + path + " (một chương trình khác đang giữ file)");
        default:
            throw SystemError("Không đọc được " + path);
    }
}

FileWriter& file_writer() {
    static FileWriter writer = platform::overwrite_file;
    return writer;
}

void rewrite_client_file(const std::string& path, const std::string& backup,
                         std::string_view bytes) {
    const bool existed = platform::file_exists(path);
    if (existed && !platform::copy_file(path, backup)) {
        throw SystemError("Không sao lưu được " + path + " sang " + backup);
    }
    const std::string folder = platform::parent_folder(path);
    if (!folder.empty() && !platform::create_directories(folder)) {
        throw SystemError("Không tạo được thư mục " + folder);
    }
    if (file_writer()(path, bytes)) {
        return;
    }
    // Whatever part of the file was written goes: the backup made a moment
    // ago is the file as it was.
    if (existed) {
        platform::copy_file(backup, path);
    } else {
        platform::remove_file(path);
    }
    throw SystemError("Không ghi được " + path);
}

json::Value read_servers_file(const std::string& path, bool skip_bom) {
    const std::optional<std::string> bytes = read_client_file(path);
    if (!bytes) {
        return json::Object{};
    }
    std::string_view content(*bytes);
    if (skip_bom && content.starts_with(kUtf8Bom)) {
        content.remove_prefix(kUtf8Bom.size());
    }
    if (!text::is_valid_utf8(content)) {
        throw FormatError("nội dung không phải văn bản UTF-8");
    }
    const std::string trimmed = text::trim(content);
    if (trimmed.empty()) {
        return json::Object{};
    }
    json::Value config;
    try {
        config = json::parse(trimmed);
    } catch (const json::ParseError& error) {
        throw FormatError(std::string("nội dung không phải JSON hợp lệ: ") + error.what());
    }
    const json::Value* servers = config.get("mcpServers");
    if (!config.is_object() || (servers != nullptr && !servers->is_object())) {
        throw FormatError(std::string(kServersShapeError));
    }
    return config;
}

bool servers_file_has_entry(const std::string& path, bool skip_bom) {
    try {
        const json::Value config = read_servers_file(path, skip_bom);
        const json::Value* servers = config.get("mcpServers");
        return servers != nullptr && servers->get(settings::kAppId) != nullptr;
    } catch (const FormatError&) {
        return false;
    } catch (const SystemError&) {
        return false;
    }
}

std::vector<std::string> files_with_entry(const std::vector<std::string>& paths, bool skip_bom) {
    std::vector<std::string> holding;
    for (const std::string& path : paths) {
        if (servers_file_has_entry(path, skip_bom)) {
            holding.push_back(path);
        }
    }
    return holding;
}

void put_entry(json::Value& config, json::Value entry) {
    json::Object& top = config.as_object();
    if (!top.contains("mcpServers")) {
        top.set("mcpServers", json::Object{});
    }
    top.find("mcpServers")->as_object().set(std::string(settings::kAppId), std::move(entry));
}

bool remove_entry(json::Value& config) {
    json::Value* servers = config.as_object().find("mcpServers");
    return servers != nullptr && servers->as_object().erase(settings::kAppId);
}

void remove_entry_from(const std::vector<std::string>& paths, bool skip_bom,
                       const std::function<void(const std::string&, const json::Value&)>& save) {
    for (const std::string& path : paths) {
        json::Value config;
        try {
            config = read_servers_file(path, skip_bom);
        } catch (const FormatError&) {
            continue;
        } catch (const SystemError&) {
            continue;
        }
        if (remove_entry(config)) {
            save(path, config);
        }
    }
}

std::string servers_file_text(const json::Value& config) {
    return json::write_indented(config, 2, "\r\n");
}

void add_inherited_environment(json::Object& env) {
    for (const char* name :
         {"SystemRoot", "APPDATA", "LOCALAPPDATA", "USERPROFILE", "HOME", "TEMP", "TMP"}) {
        const auto value = platform::get_env(name);
        if (value && !value->empty() && !env.contains(name)) {
            env.set(name, *value);
        }
    }
}

void set_disconnected(std::string_view client) {
    try {
        settings::ensure_home();
    } catch (const settings::FileError& error) {
        throw SystemError(error.what());
    }
    const std::string marker = settings::disconnect_file(client);
    if (!platform::replace_file(marker, "")) {
        throw SystemError("Không tạo được " + marker);
    }
}

void clear_disconnected(std::string_view client) {
    const std::string marker = settings::disconnect_file(client);
    if (!platform::remove_file(marker) && platform::file_exists(marker)) {
        throw SystemError("Không xoá được " + marker);
    }
}

bool is_disconnected(std::string_view client) {
    return platform::file_exists(settings::disconnect_file(client));
}

namespace {

// Long enough for another process's whole edit of a client's files.
constexpr double kClientLockSeconds = 10;

std::optional<platform::FileLock> client_file_lock(std::string_view client) {
    try {
        settings::ensure_home();
    } catch (const settings::FileError&) {
        return std::nullopt;
    }
    return std::make_optional<platform::FileLock>(settings::disconnect_file(client),
                                                  kClientLockSeconds);
}

}  // namespace

ClientLock::ClientLock(std::mutex& module_lock, std::string_view client)
    : thread_(module_lock), file_(client_file_lock(client)) {}

bool restore_lost_entry(std::mutex& module_lock, std::string_view client,
                        const std::function<bool()>& present,
                        const std::function<void()>& install) {
    const ClientLock hold(module_lock, client);
    if (!hold.across_processes()) {
        return false;
    }
    const auto connected = settings::Settings::load().connected_ais;
    if (!connected || std::find(connected->begin(), connected->end(), client) == connected->end() ||
        is_disconnected(client) || present()) {
        return false;
    }
    install();
    return true;
}

}  // namespace hdb::ai_clients
