#pragma once
// The user's and the system's well-known folders, as UTF-8 paths without a
// trailing separator; nothing when the system cannot tell.
//
// On Windows they come from the shell's known folders (and the system
// calls for the Windows, system and temp folders). On Linux the mapping is:
//   profile          $HOME
//   local_app_data   $XDG_DATA_HOME, else $HOME/.local/share
//   app_data         $XDG_CONFIG_HOME, else $HOME/.config
//   temp             $TMPDIR, else /tmp
//   windows          /usr          system   /usr/bin
//   downloads        $XDG_DOWNLOAD_DIR, else $HOME/Downloads
//   desktop          $XDG_DESKTOP_DIR, else $HOME/Desktop
//   documents        $XDG_DOCUMENTS_DIR, else $HOME/Documents
//   fonts            /usr/share/fonts (on Windows the Fonts folder of %WINDIR%)
#include <optional>
#include <string>

namespace hdb::platform {

enum class Folder {
    Profile,
    LocalAppData,
    AppData,
    Temp,
    Windows,
    System,
    Downloads,
    Desktop,
    Documents,
    Fonts,
};

std::optional<std::string> known_folder(Folder folder);

}  // namespace hdb::platform
