#pragma once
// Child programs: run one to completion with its output captured, or start one
// that lives on by itself. Children never get a console window and inherit
// only the pipes meant for them. Nothing here throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hdb::platform {

enum class OutputEncoding {
    Utf8,      // undecodable bytes become U+FFFD
    AnsiCode,  // the system's ANSI code page (Windows); UTF-8 elsewhere
};

struct RunOptions {
    std::string working_directory;  // empty: the caller's
    // Added to (or replacing, by name) the caller's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // Bytes for standard input; without them it reads from the null device.
    std::optional<std::string> input;
    double timeout_seconds = 60;
    OutputEncoding encoding = OutputEncoding::Utf8;
};

struct RunResult {
    bool started = false;
    std::string error;  // why it did not start (system message)
    int exit_code = -1;
    // The time limit passed and the whole process tree was killed.
    bool timed_out = false;
    std::string out;  // standard output, UTF-8
    std::string err;  // standard error, UTF-8
};

// Runs `executable` (a full path: no search path lookup) with `arguments`
// (not including the program itself) and waits for it, at most
// `options.timeout_seconds`. Both output pipes are drained while it runs.
RunResult run_process(const std::string& executable, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// Starts a long-lived child detached from us: no console, its own process
// group (a new session on Linux), outside our job when Windows allows it, no
// handles inherited. Returns its process id, or nothing when it did not start.
std::optional<uint32_t> start_detached(const std::string& executable,
                                       const std::vector<std::string>& arguments,
                                       const std::string& working_directory = {});

// Full path of a system program by short name ("cmd", "powershell",
// "schtasks", "notepad", "taskkill", "explorer", ...) under the system
// folder, never looked up on the search path. Nothing when the name is
// unknown or the program is absent. On Linux: "cmd" is /bin/sh, "powershell"
// is pwsh when installed.
std::optional<std::string> system_program(std::string_view name);

// One argument quoted so that the Microsoft C runtime's parser gives it back
// unchanged: quotes only when needed, backslashes doubled before a quote.
std::string quote_windows_argument(std::string_view argument);

// The command line for `executable` and `arguments`, each quoted as above.
std::string windows_command_line(const std::string& executable,
                                 const std::vector<std::string>& arguments);

}  // namespace hdb::platform
