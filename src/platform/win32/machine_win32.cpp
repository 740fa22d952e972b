#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "platform/machine.h"

namespace hdb::platform {

namespace {

std::string machine_name(USHORT machine) {
    switch (machine) {
        case IMAGE_FILE_MACHINE_AMD64:
            return "amd64";
        case IMAGE_FILE_MACHINE_ARM64:
            return "arm64";
        case IMAGE_FILE_MACHINE_I386:
            return "x86";
        case IMAGE_FILE_MACHINE_ARMNT:
            return "arm";
        default:
            return "unknown";
    }
}

}  // namespace

std::string native_architecture() {
    // IsWow64Process2 (Windows 10 1709 and later) tells the machine itself
    // even to an x64 program emulated on ARM64, where GetNativeSystemInfo
    // would answer x64.
    using IsWow64Process2Fn = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto query =
        kernel == nullptr ? nullptr
                          : reinterpret_cast<IsWow64Process2Fn>(
                                reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process2")));
    USHORT process = 0;
    USHORT native = 0;
    if (query != nullptr && query(GetCurrentProcess(), &process, &native) != 0) {
        return machine_name(native);
    }
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64:
            return "amd64";
        case PROCESSOR_ARCHITECTURE_ARM64:
            return "arm64";
        case PROCESSOR_ARCHITECTURE_INTEL:
            return "x86";
        case PROCESSOR_ARCHITECTURE_ARM:
            return "arm";
        default:
            return "unknown";
    }
}

int usable_processors() {
    // Both masks are 0 when the process has threads in more than one
    // processor group: then it may use them all.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return std::popcount(static_cast<unsigned long long>(process));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace hdb::platform
