// DPI awareness of the process and the system DPI.
#include <windows.h>

#include <mutex>

#include "platform/window_system.h"

namespace hdb::platform {

namespace {

constexpr int kPerMonitorDpiAware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE
constexpr int kDefaultDpi = 96;

// The system function `name` of an already loaded or loadable module, or
// null. Looked up at run time: older systems lack the shell-scaling library
// and GetDpiForSystem.
template <typename Function>
Function system_function(const wchar_t* module, const char* name) {
    HMODULE handle = GetModuleHandleW(module);
    if (handle == nullptr) {
        handle = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    if (handle == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

void request_dpi_awareness() {
    using SetAwareness = HRESULT(WINAPI*)(int);
    if (const auto set_awareness =
            system_function<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness")) {
        // Refused when the awareness is already fixed (manifest, the panel's
        // own start-up): nothing more to do then.
        set_awareness(kPerMonitorDpiAware);
        return;
    }
    SetProcessDPIAware();
}

}  // namespace

void make_process_dpi_aware() {
    static std::once_flag once;
    std::call_once(once, request_dpi_awareness);
}

int system_dpi() {
    using GetDpi = UINT(WINAPI*)();
    if (const auto get_dpi = system_function<GetDpi>(L"user32.dll", "GetDpiForSystem")) {
        const UINT dpi = get_dpi();
        return dpi > 0 ? static_cast<int>(dpi) : kDefaultDpi;
    }
    return kDefaultDpi;
}

}  // namespace hdb::platform
