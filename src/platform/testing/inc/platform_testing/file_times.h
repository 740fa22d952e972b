#pragma once
// Sets the time of a file's last write, as a file written long ago, a copy
// that kept its original's time, or a file system whose clock moves in
// steps (two writes within one step leave the same time) leave it.
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "platform_testing/temp_folder.h"

namespace hdb::platform::testing {

inline constexpr int64_t kHourNs = 3'600'000'000'000;

// `unix_ns`: nanoseconds since the Unix epoch (on Windows to its 100 ns
// step), as file_mtime_ns gives them.
inline bool set_write_time(const std::string& path, int64_t unix_ns) {
#ifdef _WIN32
    HANDLE file = CreateFileW(TempFolder::native(path).wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    // FILETIME counts 100 ns steps from 1601-01-01.
    const auto ticks = static_cast<uint64_t>(unix_ns / 100 + 116444736000000000);
    const FILETIME written{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const bool done = SetFileTime(file, nullptr, nullptr, &written) != 0;
    CloseHandle(file);
    return done;
#else
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {static_cast<time_t>(unix_ns / 1'000'000'000), static_cast<long>(unix_ns % 1'000'000'000)}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
#endif
}

}  // namespace hdb::platform::testing
