#pragma once
// The per-user data folder where the panel and the servers meet, and its
// marker files. The folder is fixed the first time anything here is asked,
// so the package start-up sets HDB_HOME before that.
#include <optional>
#include <string>
#include <string_view>

namespace hdb::settings {

// HDB_HOME when it is set and not empty, else ".halvenor-deskbridge" in the
// user's profile folder. Not created until `ensure_home`.
const std::string& home_dir();
// `name` in home_dir.
std::string in_home(std::string_view name);
const std::string& settings_file();           // settings.json
const std::string& stop_file();               // STOP: the emergency stop is on while it exists
const std::string& log_file();                // actions.log
const std::string& claude_disconnect_file();  // the disconnect marker of "claude"
// halvenor_deskbridge/assets beside the executables: icon.ico, logo-64.png,
// logo-128.png.
const std::string& assets_dir();

// The data folder for a value of HDB_HOME and a profile folder; an empty
// HDB_HOME counts as unset (it would otherwise mean the current folder).
std::string resolve_home(const std::optional<std::string>& hdb_home,
                         const std::optional<std::string>& profile);

// Creates home_dir with its missing parents; throws FileError when it cannot.
void ensure_home();

bool is_stopped();
// Creates the empty STOP file, or deletes it (a missing one is no error).
// Throws FileError.
void set_stopped(bool stopped);

// "DISCONNECTED" for "claude", else "DISCONNECTED-" + the client's file key.
std::string disconnect_file(std::string_view client = "claude");
// "running-" + the client's file key + ".json".
std::string alive_file(std::string_view client);

// How a client key appears in file names: itself when it is a plain name
// (at most 64 ASCII letters, digits, ".", "_", "-"; no "..", not ending in
// "."), else
// "key-" and a hash of it, so that no key reaches outside the data folder.
std::string file_key(std::string_view client);

}  // namespace hdb::settings
