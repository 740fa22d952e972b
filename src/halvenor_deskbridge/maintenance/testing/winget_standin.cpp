// A stand-in for winget in tests, installed as "winget" (natively) or
// "winget.exe" (the Windows build) in a folder that the test puts on PATH.
// It logs its arguments and replays a recorded reply.
//
// HDB_WINGET_SCRIPT names a JSON file:
//   {"log": "calls.jsonl",
//    "replies": [{"when": ["install", "--scope"], "stdout_file": "scope.txt",
//                 "stdout": "...", "stderr": "...", "exit": 1, "delay": 0.2}]}
// The first reply whose "when" words are all among the arguments is
// played: its delay in seconds, the standard output (the file's bytes, read
// relative to the script's folder unless absolute, or the text), the standard error, then
// the exit code. Each call appends {"args": [...]} to "log" (relative to the
// script's folder too). Without a script or a matching reply it prints
// nothing and exits with 1.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "json/parse.h"
#include "json/write.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "text/utf.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using hdb::json::Value;

std::string folder_of(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// `name` as it stands when absolute, else in the script's folder.
std::string beside(const std::string& script, const std::string& name) {
    const bool absolute = name.starts_with('/') || name.starts_with('\\') ||
                          (name.size() > 1 && name[1] == ':');
    return absolute ? name : folder_of(script) + "/" + name;
}

void put(FILE* stream, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

bool matches(const Value& reply, const std::vector<std::string>& arguments) {
    const Value* when = reply.get("when");
    if (when == nullptr || !when->is_array()) {
        return true;
    }
    for (const Value& word : when->as_array()) {
        if (!word.is_string() ||
            std::find(arguments.begin(), arguments.end(), word.as_string()) == arguments.end()) {
            return false;
        }
    }
    return true;
}

int play(const std::vector<std::string>& arguments) {
    const auto script = hdb::platform::get_env("HDB_WINGET_SCRIPT");
    if (!script) {
        return 1;
    }
    const hdb::platform::ReadResult read = hdb::platform::read_file(*script);
    if (read.status != hdb::platform::ReadStatus::Ok) {
        return 1;
    }
    const Value config = hdb::json::parse(read.bytes);
    if (const Value* log = config.get("log"); log != nullptr && log->is_string()) {
        hdb::json::Array args;
        for (const std::string& argument : arguments) {
            args.emplace_back(argument);
        }
        hdb::json::Object line;
        line.members.emplace_back("args", Value(std::move(args)));
        hdb::platform::append_file(beside(*script, log->as_string()),
                                   hdb::json::write_compact(Value(std::move(line))) + "\n");
    }
    const Value* replies = config.get("replies");
    if (replies == nullptr || !replies->is_array()) {
        return 1;
    }
    for (const Value& reply : replies->as_array()) {
        if (!matches(reply, arguments)) {
            continue;
        }
        if (const Value* delay = reply.get("delay"); delay != nullptr && delay->is_number()) {
            hdb::platform::clock().sleep(delay->is_int() ? static_cast<double>(delay->as_int())
                                                         : delay->as_float());
        }
        if (const Value* file = reply.get("stdout_file"); file != nullptr && file->is_string()) {
            put(stdout, hdb::platform::read_file(beside(*script, file->as_string())).bytes);
        }
        if (const Value* text = reply.get("stdout"); text != nullptr && text->is_string()) {
            put(stdout, text->as_string());
        }
        if (const Value* text = reply.get("stderr"); text != nullptr && text->is_string()) {
            put(stderr, text->as_string());
        }
        const Value* exit_code = reply.get("exit");
        return exit_code != nullptr && exit_code->is_int() ? static_cast<int>(exit_code->as_int())
                                                           : 0;
    }
    return 1;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::wstring_view wide(argv[i]);
        arguments.push_back(hdb::text::to_utf8(std::u16string(wide.begin(), wide.end())));
    }
#else
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    try {
        return play(arguments);
    } catch (...) {
        return 1;
    }
}
