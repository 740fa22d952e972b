// A PowerShell of our own for the tests (real PowerShell is not on the
// build machines). It accepts only the argument lists the program gives
// PowerShell, recognises the host script and the worker loop by comparing
// them with the texts the program builds, and then runs the code as
// directives, one per line:
//   print <text>       <text> and a line break on standard output
//   write <text>       <text> alone
//   stderr <text>      <text> and a line break on standard error
//   clixml             PowerShell's serialisation lines on standard error
//   bad-utf8           two bytes that are not UTF-8
//   crlf               later lines and the end marker end in CR LF
//   foreign-nonce      an end marker with another job's nonce
//   sleep <seconds>
//   exit <n>           ends the process at once (in the worker: mid-job)
//   throw <message>    an error; "HDB_EXIT:<n>" is the worker's exit convention
//   child <seconds> <path>  starts a program that creates <path> after <seconds>
//   cwd                the current folder on standard output
// Other lines are ignored. A command (-Command without the host script) is
// run as directives after its UTF-8 prefix.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crypto/base64.h"
#include "platform/files.h"
#include "platform/process.h"
#include "scripting/apps.h"
#include "scripting/host.h"
#include "text/utf.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace hdb;

struct Outcome {
    std::optional<int> exit_code;  // ended by exit or an error
    std::string error;             // the error's text, for throw
};

bool g_crlf = false;

void out(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void err(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

std::string line_end() {
    return g_crlf ? "\r\n" : "\n";
}

// Runs the directives; the exit code when one of them ends the job.
Outcome run_directives(std::string_view code, const std::string& self) {
    std::string text(code);
    std::erase(text, '\r');
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string arg = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (word == "print") {
            out(arg + line_end());
        } else if (word == "write") {
            out(arg);
        } else if (word == "stderr") {
            err(arg + "\n");
        } else if (word == "clixml") {
            err("#< CLIXML\r\n<Objs Version=\"1.1.0.1\" xmlns=\"x\"><Obj "
                "S=\"progress\"></Obj></Objs>\r\n");
        } else if (word == "bad-utf8") {
            out("\xff\xfe");
        } else if (word == "crlf") {
            g_crlf = true;
        } else if (word == "foreign-nonce") {
            out("\n<<HDB-END-00000000000000000000000000000000>>0\n");
        } else if (word == "sleep") {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::stod(arg)));
        } else if (word == "exit") {
            std::exit(std::stoi(arg));
        } else if (word == "throw") {
            return {1, arg};
        } else if (word == "child") {
            const size_t gap = arg.find(' ');
            std::string error;
            // Left running on purpose: only a kill of the whole tree ends it.
            platform::start_piped(self, {"--touch-after", arg.substr(0, gap), arg.substr(gap + 1)},
                                  error)
                .release();
        } else if (word == "cwd") {
            out(std::filesystem::current_path().string() + line_end());
        }
    }
    return {};
}

// The code file a host script reads, when the script is exactly one the
// program builds; with the application, strictness and worker flag found.
std::optional<std::string> host_code_file(const std::string& script, bool worker) {
    const std::string head = "$code = [IO.File]::ReadAllText('";
    const size_t at = script.find(head);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::string path;
    size_t i = at + head.size();
    for (; i < script.size(); ++i) {
        if (script[i] == '\'') {
            if (i + 1 < script.size() && script[i + 1] == '\'') {
                path += '\'';
                ++i;
                continue;
            }
            break;
        }
        path += script[i];
    }
    for (const scripting::ScriptApp& app : scripting::kApps) {
        for (bool strict : {false, true}) {
            if (scripting::windows_script(app, path, strict, worker) == script) {
                return path;
            }
        }
    }
    return std::nullopt;
}

std::string read_all(const std::string& path) {
    return platform::read_file(path).bytes;
}

// One job of the worker: the end marker's exit code.
int worker_job(const std::string& job_path, const std::string& self) {
    g_crlf = false;
    const std::string job = read_all(job_path);
    const std::optional<std::string> code_file = host_code_file(job, true);
    if (!code_file) {
        out("fake powershell: the job is not a host script" + line_end());
        return 1;
    }
    const Outcome outcome = run_directives(read_all(*code_file), self);
    if (!outcome.exit_code) {
        return 0;
    }
    const std::string prefix = "HDB_EXIT:";
    const std::string digits = outcome.error.substr(std::min(outcome.error.size(), prefix.size()));
    if (outcome.error.starts_with(prefix) && !digits.empty() &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
        return std::stoi(digits);
    }
    out(outcome.error + line_end());
    return 1;
}

int worker_loop(const std::string& self) {
    std::string line;
    while (std::getline(std::cin, line)) {
        const size_t blank = line.find(' ');
        const std::string nonce = blank == std::string::npos ? "" : line.substr(blank + 1);
        const std::optional<std::string> path = crypto::base64_decode(line.substr(0, blank));
        const int code = path ? worker_job(*path, self) : 1;
        out("\n<<HDB-END-" + nonce + ">>" + std::to_string(code) + line_end());
    }
    return 0;
}

std::string from_utf16le(const std::string& bytes) {
    std::u16string wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text::to_utf8(wide);
}

}  // namespace

namespace {

int fake_main(const std::vector<std::string>& all) {
    const std::vector<std::string> args(all.begin() + 1, all.end());
    const std::string self = all[0];
    if (args.size() == 3 && args[0] == "--touch-after") {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::stod(args[1])));
        platform::write_file(args[2], "late");
        return 0;
    }
    const std::vector<std::string> host = {"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
                                           "Bypass"};
    const bool hosted = args.size() == 6 && std::equal(host.begin(), host.end(), args.begin());
    if (hosted && args[4] == "-EncodedCommand") {
        const std::optional<std::string> loop = crypto::base64_decode(args[5]);
        if (!loop || from_utf16le(*loop) != scripting::kWorkerLoop) {
            err("fake powershell: not the worker loop\n");
            return 96;
        }
        return worker_loop(self);
    }
    if (hosted && args[4] == "-Command") {
        const std::optional<std::string> code_file = host_code_file(args[5], false);
        if (!code_file) {
            err("fake powershell: not a host script: " + args[5] + "\n");
            return 98;
        }
        const Outcome outcome = run_directives(read_all(*code_file), self);
        if (outcome.exit_code) {
            err(outcome.error + "\n");
        }
        return outcome.exit_code.value_or(0);
    }
    const std::string utf8 = "[Console]::OutputEncoding = [Text.Encoding]::UTF8; ";
    if (args.size() == 4 && args[0] == "-NoProfile" && args[1] == "-NonInteractive" &&
        args[2] == "-Command" && args[3].starts_with(utf8)) {
        const Outcome outcome = run_directives(args[3].substr(utf8.size()), self);
        if (outcome.exit_code) {
            err(outcome.error + "\n");
        }
        return outcome.exit_code.value_or(0);
    }
    err("fake powershell: unexpected arguments\n");
    return 97;
}

}  // namespace

#ifdef _WIN32
// The arguments in UTF-16, as PowerShell reads its command line.
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        args.push_back(
            hdb::text::to_utf8(std::u16string(reinterpret_cast<const char16_t*>(argv[i]))));
    }
    return fake_main(args);
}
#else
int main(int argc, char** argv) {
    return fake_main(std::vector<std::string>(argv, argv + argc));
}
#endif
