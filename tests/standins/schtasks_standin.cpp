// Stands in for schtasks.exe in the Wine test prefix, whose own schtasks
// keeps no tasks. It serves only a process whose HDB_STANDIN_TASKS names a
// folder: each task is a file there holding its action, "/Run" starts that
// action as Task Scheduler would (the action's text as the command line,
// detached, no handles of ours), and every call is appended to calls.log.
// Exit codes as schtasks': 0 done, 1 no such task or a bad call.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring folder() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(L"HDB_STANDIN_TASKS", buffer, std::size(buffer));
    return length > 0 && length < std::size(buffer) ? std::wstring(buffer, length) : L"";
}

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// The value after `option` (any letter case), or "" when it is missing.
std::wstring value_of(const std::vector<std::wstring>& args, const wchar_t* option) {
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (_wcsicmp(args[i].c_str(), option) == 0) {
            return args[i + 1];
        }
    }
    return L"";
}

bool has(const std::vector<std::wstring>& args, const wchar_t* option) {
    for (const std::wstring& arg : args) {
        if (_wcsicmp(arg.c_str(), option) == 0) {
            return true;
        }
    }
    return false;
}

void append(const std::wstring& path, const std::string& line) {
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::app) << line << "\n";
}

std::string read_all(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run_task(const std::wstring& store, const std::wstring& task) {
    const DWORD attributes = GetFileAttributesW(task.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return 1;
    }
    std::wstring command_line = wide(read_all(task));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &info)) {
        append(store + L"\\calls.log", "start failed " + std::to_string(GetLastError()));
        return 1;
    }
    append(store + L"\\run.pid", std::to_string(info.dwProcessId));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
}

}  // namespace

int main() {
    const std::wstring store = folder();
    if (store.empty()) {
        return 1;
    }
    int count = 0;
    wchar_t** raw = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args(raw + (count > 0 ? 1 : 0), raw + count);
    LocalFree(raw);

    std::string call;
    for (const std::wstring& arg : args) {
        call += (call.empty() ? "" : " ") + std::string("[") + utf8(arg) + "]";
    }
    append(store + L"\\calls.log", call);

    const std::wstring name = value_of(args, L"/TN");
    if (name.empty() || name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) {
        return 1;
    }
    const std::wstring task = store + L"\\" + name + L".task";
    if (has(args, L"/Create")) {
        const std::wstring action = value_of(args, L"/TR");
        if (action.empty() ||
            (!has(args, L"/F") && GetFileAttributesW(task.c_str()) != INVALID_FILE_ATTRIBUTES)) {
            return 1;
        }
        std::ofstream(std::filesystem::path(task), std::ios::binary | std::ios::trunc)
            << utf8(action);
        return 0;
    }
    if (has(args, L"/Query")) {
        return GetFileAttributesW(task.c_str()) != INVALID_FILE_ATTRIBUTES ? 0 : 1;
    }
    if (has(args, L"/Run")) {
        return run_task(store, task);
    }
    if (has(args, L"/Delete")) {
        return DeleteFileW(task.c_str()) ? 0 : 1;
    }
    return 1;
}
