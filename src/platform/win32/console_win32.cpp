#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "os_utf16_win32.h"
#include "platform/console.h"
#include "winui/owned.h"

namespace hdb::platform {

void set_binary_stdio() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void widen_standard_output() {}

void release_console() {
    FreeConsole();
}

std::optional<size_t> read_standard_input(char* buffer, size_t size) {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(size > MAXDWORD ? MAXDWORD : size);
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, wanted, &got, nullptr)) {
        // The writer closing its end of a pipe is the end of the stream.
        if (GetLastError() == ERROR_BROKEN_PIPE) {
            return 0;
        }
        return std::nullopt;
    }
    return got;
}

bool write_standard_output(std::string_view bytes) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (!bytes.empty()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(bytes.size() > MAXDWORD ? MAXDWORD : bytes.size());
        if (!WriteFile(output, bytes.data(), chunk, &wrote, nullptr) || wrote == 0) {
            return false;
        }
        bytes.remove_prefix(wrote);
    }
    return true;
}

std::vector<std::string> command_line_args(int argc, char** argv) {
    int count = 0;
    const winui::LocalBlock<wchar_t*> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide.get()) {
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(winui::to_utf8(wide.get()[i]));
    }
    return args;
}

std::optional<std::string> executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return winui::to_utf8(path);
        }
        path.resize(path.size() * 2);  // truncated: try a bigger buffer
    }
}

}  // namespace hdb::platform
