// A program whose window stops answering, for the desktop tests: it shows a
// framed window titled by its first argument, handles its messages for the
// milliseconds its third argument gives (300 by default), then none for the
// seconds its second argument gives, then ends.
#include <windows.h>

#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
    const std::wstring title = argc > 1 ? argv[1] : L"hdb hung window";
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 20;
    const int answering_ms = argc > 3 ? _wtoi(argv[3]) : 300;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HdbHungWindow";
    RegisterClassExW(&wc);
    HWND window =
        CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 250,
                        250, 500, 400, nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    const ULONGLONG shown_until = GetTickCount64() + static_cast<ULONGLONG>(answering_ms);
    MSG msg;
    while (GetTickCount64() < shown_until) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
