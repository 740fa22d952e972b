#pragma once
// The program's own start: its arguments, its path and its standard streams.
#include <optional>
#include <string>
#include <vector>

namespace hdb::platform {

// Puts standard input and output in binary mode on Windows, so that a
// protocol stream is not changed by CR-LF translation. Nothing elsewhere.
void set_binary_stdio();

// The program's arguments in UTF-8, the program itself first. On Windows
// they come from the wide command line (argv is in the ANSI code page).
std::vector<std::string> command_line_args(int argc, char** argv);

// Full path of the running executable.
std::optional<std::string> executable_path();

}  // namespace hdb::platform
