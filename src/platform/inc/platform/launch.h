#pragma once
// Starting the user's applications the ways the shell starts them, and
// finding a command by name. The started programs live on by themselves:
// no console, no handles of ours, no wait. Nothing here throws.
#include <optional>
#include <string>
#include <string_view>

namespace hdb::platform {

enum class LaunchWay {
    // explorer.exe with the target as its one argument: shortcuts,
    // documents, folders and "shell:AppsFolder\<AppID>" Store applications.
    Explorer,
    // cmd.exe /c start "" "<target>", detached, in a process group of its
    // own and outside our job where allowed. The target must hold no
    // character that the command interpreter would read (see
    // is_safe_start_target); the interpreter and what it starts do not look
    // for programs in their current folder.
    CommandStart,
    // The shell's default verb on the target, as a double click would.
    ShellOpen,
};

struct LaunchResult {
    bool started = false;
    std::string error;  // why it did not start (system message)
};

// Starts `target` the given way, with `working_directory` as the current
// folder of what is started.
LaunchResult launch(LaunchWay way, const std::string& target, const std::string& working_directory);

// Whether the command interpreter takes `target` literally inside double
// quotes: no ", %, ^, &, |, <, >, ! and no control character.
bool is_safe_start_target(std::string_view target);

// The program that the standard executable search finds for `name`: the
// name itself when it holds a folder, else each folder of PATH in order,
// trying the extensions of PATHEXT unless the name already ends in one.
// The current folder is never searched (a program planted there must not
// win over the system's). Only files count, not folders.
std::optional<std::string> find_command(std::string_view name);

}  // namespace hdb::platform
