#pragma once
// The allowed-application rules: whether a window or a request belongs to
// one of the applications the user allowed. The callers pass the lists.
#include <string>
#include <string_view>
#include <vector>

#include "apps/entry.h"

namespace hdb::apps {

// File name of a path (either slash) without its extension, lower case:
// "C:\\Program Files\\Zalo\\Zalo.exe" gives "zalo". A leading dot starts no
// extension.
std::string path_stem(std::string_view path);

// Whether a window (its title, or another name to test, and the path or
// file name of its program) belongs to an allowed application: its program
// stem is one of `exes` (any case), or an allowed name occurs in the title,
// or the last distinguishing word of an allowed name is a word of the title.
bool is_allowed(const std::vector<std::string>& names, const std::vector<std::string>& exes,
                std::string_view title, std::string_view exe = {});

// Whether a request to open an application names an allowed one: some
// allowed name scores at least 60 against it in either direction.
bool open_allowed(const std::vector<std::string>& names, std::string_view query);

// The program stems behind the picked applications, sorted and distinct,
// without shared host programs (explorer, cmd, powershell, ...). Shortcut
// targets are read with one PowerShell run (up to 30 s, real Windows only);
// a failed run leaves the stems of the direct program targets.
std::vector<std::string> resolve_exes(const std::vector<AppEntry>& entries);

// The PowerShell script that prints the target of each shortcut, one line
// each, in UTF-8.
std::string shortcut_targets_script(const std::vector<std::string>& shortcut_paths);

}  // namespace hdb::apps
