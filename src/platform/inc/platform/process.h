#pragma once
// Child programs: run one to completion with its output captured, or start one
// that lives on by itself. Children never get a console window and inherit
// only the pipes meant for them. Nothing here throws.
#include <cstddef>
#include <cstdint>
#include <memory>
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
// handles inherited. Returns its process id, or nothing when it did not start
// (with the system's message in `error` when one is given).
std::optional<uint32_t> start_detached(const std::string& executable,
                                       const std::vector<std::string>& arguments,
                                       const std::string& working_directory = {},
                                       std::string* error = nullptr);

// A long-lived child whose standard input, output and error stay piped to
// us, raw bytes both ways. It runs in a group of its own (a job object on
// Windows) so that `kill_tree` ends everything it started; dropping the
// last owner of a child still running ends its tree too. Reads block and
// may run on other threads than the writes and the queries.
class PipedChild {
  public:
    virtual ~PipedChild() = default;
    // The whole of `bytes` written and flushed; false when the pipe broke.
    virtual bool write_input(std::string_view bytes) = 0;
    // Closes our end of the child's standard input (idempotent).
    virtual void close_input() = 0;
    // Waits for bytes of standard output (or error): how many were read, 0 at
    // the end of the stream, nothing when the read failed.
    virtual std::optional<size_t> read_output(char* buffer, size_t size) = 0;
    virtual std::optional<size_t> read_error(char* buffer, size_t size) = 0;
    // Its exit code once it has exited, else nothing.
    virtual std::optional<int> exit_code() = 0;
    // Waits at most `seconds` for it to exit; true when it has.
    virtual bool wait(double seconds) = 0;
    // Ends it and every process it started; never fails.
    virtual void kill_tree() = 0;
    virtual uint32_t pid() const = 0;
};

struct PipedOptions {
    // Added to (or replacing, by name) the caller's environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // Standard error goes to the null device instead of a pipe (read_error
    // then fails): for a child whose messages nobody reads.
    bool discard_error = false;
};

// Starts `executable` (a full path) with `arguments` and three pipes, no
// console window; nothing, with the system's message in `error`, when it
// did not start.
std::unique_ptr<PipedChild> start_piped(const std::string& executable,
                                        const std::vector<std::string>& arguments,
                                        std::string& error, const PipedOptions& options = {});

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
