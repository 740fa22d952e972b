#pragma once
// The program's own start: its arguments, its path and its standard streams.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::platform {

// Puts standard input and output in binary mode on Windows, so that a
// protocol stream is not changed by CR-LF translation. Nothing elsewhere.
void set_binary_stdio();

// The program's arguments in UTF-8, the program itself first. On Windows
// they come from the wide command line (argv is in the ANSI code page).
std::vector<std::string> command_line_args(int argc, char** argv);

// One read of this process's standard input straight from its handle,
// bypassing the C library's buffers: how many bytes arrived (whatever was
// there, at most `size`), 0 at the end of the stream (a closed pipe too),
// nothing when the read failed.
std::optional<size_t> read_standard_input(char* buffer, size_t size);
// Writes all of `bytes` to standard output straight to its handle; false
// when the write failed (the reader went away).
bool write_standard_output(std::string_view bytes);
// Makes a pipe on standard output as wide as the system lets a process
// make it, so that a reply of megabytes passes in a few hand-overs to the
// reader instead of one for every 64 KB, each waking it. Nothing where the
// pipe's size is the reader's to choose (Windows, where the client makes it).
void widen_standard_output();

// Lets go of a console window that the system gave this process (Task
// Scheduler opens one for a console program it starts on the desktop), so
// that none stays on the user's screen. Nothing elsewhere.
void release_console();

// Full path of the running executable.
std::optional<std::string> executable_path();

}  // namespace hdb::platform
