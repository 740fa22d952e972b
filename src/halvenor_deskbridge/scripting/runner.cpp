#include "scripting/runner.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "scripting/host.h"
#include "scripting/worker.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::scripting {
namespace {

std::mutex& program_lock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::string>& program_override() {
    static std::optional<std::string> path;
    return path;
}

// Every bare LF written as CR LF, the line end of Windows text files.
std::string crlf_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

bool serialisation_line(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t\f\v");
    if (start == std::string_view::npos) {
        return false;
    }
    line.remove_prefix(start);
    return line.starts_with("#< CLIXML") || line.starts_with("<Objs") || line.starts_with("<Obj ");
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ScriptResult& result) {
    return out << "(" << result.exit_code << ", \"" << result.text << "\")";
}

bool worker_enabled() {
    return platform::get_env("HDB_PS_WORKER").value_or("1") != "0";
}

std::string clip(std::string_view out) {
    const std::string trimmed = text::trim(out);
    const size_t length = text::length(trimmed);
    if (length <= kOutputMax) {
        return trimmed;
    }
    return text::substr(trimmed, 0, kOutputMax / 3) + "\n...(bỏ bớt)...\n" +
           text::substr(trimmed, length - kOutputMax * 2 / 3);
}

std::string clean_stderr(std::string_view text) {
    std::vector<std::string> kept;
    const std::string joined = text::lf_line_ends(text);
    for (size_t start = 0; start < joined.size();) {
        size_t end = joined.find('\n', start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        const std::string_view line = std::string_view(joined).substr(start, end - start);
        if (!serialisation_line(line)) {
            kept.emplace_back(line);
        }
        start = end + 1;
    }
    return text::trim(text::join(kept, "\n"));
}

std::string timeout_text(double seconds) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", seconds);
    return std::string("Quá ") + number + " giây nên đã dừng.";
}

std::optional<std::string> powershell_program() {
    {
        std::lock_guard hold(program_lock());
        if (program_override()) {
            return program_override();
        }
    }
    return platform::system_program("powershell");
}

ScopedPowerShellProgram::ScopedPowerShellProgram(std::string path) {
    std::lock_guard hold(program_lock());
    previous_ = std::exchange(program_override(), std::move(path));
}

ScopedPowerShellProgram::~ScopedPowerShellProgram() {
    std::lock_guard hold(program_lock());
    program_override() = std::move(previous_);
}

ScriptResult run(const std::optional<ScriptApp>& app, std::string_view code, int timeout,
                 bool strict) {
    std::string error;
    const std::optional<platform::PrivateTempFile> code_file = platform::PrivateTempFile::create(
        "hdb-script-", ".txt", crlf_line_ends(text::sanitize_utf8(code)), error);
    if (!code_file) {
        throw std::runtime_error(error);
    }
    if (!app) {
        throw std::invalid_argument("app");
    }
    if (worker_enabled()) {
        const std::optional<ScriptResult> answer =
            worker_for(strict).run(windows_script(*app, code_file->path(), strict, true), timeout);
        if (answer) {
            return {answer->exit_code, clip(answer->text)};
        }
    }
    const std::optional<std::string> program = powershell_program();
    if (!program) {
        throw std::runtime_error(std::string(kNoPowerShell));
    }
    platform::RunOptions options;
    options.timeout_seconds = timeout;
    const platform::RunResult result =
        platform::run_process(*program,
                              {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                               "-Command", windows_script(*app, code_file->path(), strict, false)},
                              options);
    if (!result.started) {
        throw std::runtime_error(result.error);
    }
    if (result.timed_out) {
        return {-1, "Quá " + std::to_string(timeout) + " giây nên đã dừng."};
    }
    std::string out = text::lf_line_ends(result.out);
    const std::string errors = clean_stderr(result.err);
    if (!errors.empty()) {
        out += "\n" + errors;
    }
    return {result.exit_code, clip(out)};
}

platform::RunResult run_command_line(std::string_view command, const std::string& folder,
                                     int timeout) {
    platform::RunResult result;
    const std::optional<std::string> program = powershell_program();
    if (!program) {
        result.error = kNoPowerShell;
        return result;
    }
    platform::RunOptions options;
    options.working_directory = folder;
    options.timeout_seconds = timeout;
    result = platform::run_process(
        *program,
        {"-NoProfile", "-NonInteractive", "-Command",
         "[Console]::OutputEncoding = [Text.Encoding]::UTF8; " + std::string(command)},
        options);
    result.out = text::lf_line_ends(result.out);
    result.err = text::lf_line_ends(result.err);
    return result;
}

void warm(bool strict) {
    if (worker_enabled()) {
        worker_for(strict).warm();
    }
}

}  // namespace hdb::scripting
