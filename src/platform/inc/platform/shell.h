#pragma once
// The registry values and shell folders that finding installed programs
// needs. Paths are UTF-8; nothing here checks that a folder exists.
#include <optional>
#include <string>

namespace hdb::platform {

enum class RegistryHive { CurrentUser, LocalMachine };

// A string value (REG_SZ, or REG_EXPAND_SZ with its %VARIABLE% references
// expanded from the process environment; a reference to a variable that is
// not set stays as written). nullopt when the key or value is missing,
// unreadable or not a string.
std::optional<std::string> registry_string(RegistryHive hive, const std::string& key,
                                           const std::string& name);

// Whether the key exists and opens for reading.
bool registry_key_exists(RegistryHive hive, const std::string& key);

// A value of HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell
// Folders ("Desktop", "Programs", ...), expanded as above.
inline std::optional<std::string> user_shell_folder(const std::string& name) {
    return registry_string(
        RegistryHive::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", name);
}

// The folders that hold program shortcuts. An entry is "" when the system
// does not know that folder.
struct ShellFolders {
    std::string user_start_menu;    // ...\AppData\Roaming\Microsoft\Windows\Start Menu\Programs
    std::string common_start_menu;  // C:\ProgramData\Microsoft\Windows\Start Menu\Programs
    std::string user_desktop;
    std::string public_desktop;  // C:\Users\Public\Desktop
};

ShellFolders shell_folders();

}  // namespace hdb::platform
