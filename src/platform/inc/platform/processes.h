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
// process cannot be opened. A process that can be opened but whose token may
// not be read counts as elevated: Windows guards it as it guards elevated
// ones.
std::optional<bool> process_elevated(uint32_t pid);

// Whether this process runs with administrator rights: the Administrators
// group is enabled in its token (IsUserAnAdmin), and the token is not the
// limited half of a split one (which Wine's group test does not tell).
bool current_process_elevated();
// The elevation type of this process's token (GetTokenInformation,
// TokenElevationType): 1 not split, 2 the full (elevated) half, 3 the limited
// half of an administrator's token; 0 when it cannot be read.
int current_elevation_type();
uint32_t current_pid();

}  // namespace hdb::platform
