#pragma once
// Runs one piece of code inside a document application: the code goes to
// a private temporary file, and the host script (run in the persistent
// worker of its strictness, or in a PowerShell started for this run) reads
// it, binds the application and hands it over.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "scripting/apps.h"

namespace hdb::scripting {

struct ScriptResult {
    int exit_code = 0;  // -1: the time limit passed
    std::string text;   // trimmed and cut by clip()
    bool operator==(const ScriptResult&) const = default;
};

// For test failures.
std::ostream& operator<<(std::ostream& out, const ScriptResult& result);

// Runs `code` in `app` within `timeout` seconds; `strict` (full access not
// granted) puts the validator in front of PowerShell code. Throws
// std::invalid_argument("app") without an application, and
// std::runtime_error with the system's message when the code file cannot
// be written or PowerShell cannot be started.
ScriptResult run(const std::optional<ScriptApp>& app, std::string_view code, int timeout = 60,
                 bool strict = true);

// Starts the worker of that strictness ahead of use, in the background,
// unless the worker is switched off; returns at once.
void warm(bool strict = true);

// False when HDB_PS_WORKER is "0"; read at every call.
bool worker_enabled();

// Trimmed; over kOutputMax characters, the first third, "\n...(bỏ bớt)...\n"
// and the last two thirds.
std::string clip(std::string_view out);

// Standard error without PowerShell's serialisation lines ("#< CLIXML",
// "<Objs", "<Obj "), trimmed.
std::string clean_stderr(std::string_view text);

// "Quá <seconds> giây nên đã dừng.", the limit with at most six
// significant digits.
std::string timeout_text(double seconds);

// Runs one PowerShell command line in `folder` within `timeout` seconds
// (the whole tree killed at the limit), its output as UTF-8 with LF line
// ends. PowerShell reads the command after setting its output to UTF-8.
platform::RunResult run_command_line(std::string_view command, const std::string& folder,
                                     int timeout);

// Why nothing could start when the computer has no PowerShell.
inline constexpr std::string_view kNoPowerShell =
    "Không tìm thấy Windows PowerShell (powershell.exe) trên máy này.";

// The PowerShell every script, worker and command starts: the system's
// powershell.exe by its full path, or the program tests put in its place.
std::optional<std::string> powershell_program();

// Tests: starts `path` in place of the system's PowerShell for the lifetime
// of the object, then the one in force before.
class ScopedPowerShellProgram {
  public:
    explicit ScopedPowerShellProgram(std::string path);
    ~ScopedPowerShellProgram();
    ScopedPowerShellProgram(const ScopedPowerShellProgram&) = delete;
    ScopedPowerShellProgram& operator=(const ScopedPowerShellProgram&) = delete;

  private:
    std::optional<std::string> previous_;
};

}  // namespace hdb::scripting
