#pragma once
// Queries on the processes of the computer, straight from the system's
// process functions. Nothing here starts a process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hdb::platform {

struct ProcessEntry {
    uint32_t pid = 0;
    uint32_t parent_pid = 0;
    std::string exe_name;  // file name only, with its extension, as the snapshot has it
};

// A snapshot of the running processes (CreateToolhelp32Snapshot order);
// nullopt when no snapshot can be taken.
std::optional<std::vector<ProcessEntry>> process_snapshot();

// Full Win32 path of the process's executable (OpenProcess with
// PROCESS_QUERY_LIMITED_INFORMATION, QueryFullProcessImageNameW); "" when it
// cannot be read.
std::string process_image_path(uint32_t pid);

// When the process started, in seconds since the Unix epoch (GetProcessTimes).
std::optional<double> process_creation_time(uint32_t pid);

// True while the process has not exited (exit code STILL_ACTIVE, 259).
bool process_running(uint32_t pid);

// Whether the process's token is elevated (TokenElevation); nullopt when the
// process or its token cannot be opened.
std::optional<bool> process_elevated(uint32_t pid);

bool current_process_elevated();
uint32_t current_pid();

}  // namespace hdb::platform
