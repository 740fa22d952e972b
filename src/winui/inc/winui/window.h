#pragma once
// One owner-drawn window owned by a C++ object: the window procedure that
// hands each message to the object under the guard, its painting, the
// mouse's hover and press over what the window draws, and the guard itself.
#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace hdb::winui {

void report_error(const char* what, const char* text);
// Runs a window's message handler (or a call it schedules) so that no exception leaves the window
// procedure: it is reported under `what` and the message counts as handled.
template <typename Handler>
LRESULT guarded(const char* what, Handler&& handle) {
    try {
        return handle();
    } catch (const std::exception& error) {
        report_error(what, error.what());
    } catch (...) {
        report_error(what, "unknown error");
    }
    return 0;
}

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND handle() const { return window_; }

  protected:
    // `what` names the window in the guard's reports.
    explicit Window(const char* what) : what_(what) {}
    // A window still there goes with its owner, and no message reaches the
    // owner while it goes.
    virtual ~Window() { destroy_window(); }

    // Registers, once per process, a window class with the arrow cursor
    // whose windows are made by `create`.
    static void register_class(const wchar_t* name, HICON icon = nullptr,
                               HICON small_icon = nullptr);
    // Makes the window of a class `register_class` registered; from
    // WM_NCCREATE on, its messages reach `handle_message`. Null when it
    // could not be made.
    HWND create(DWORD ex_style, const wchar_t* class_name, const wchar_t* title, DWORD style,
                RECT frame, HWND parent);
    // No message reaches `handle_message` any more, and the window goes.
    void destroy_window();
    // On WM_DESTROY: the window is going; no later message reaches
    // `handle_message`.
    void forget_window();

    // The window draws all of its client area itself: WM_ERASEBKGND
    // erases nothing and WM_PAINT calls `paint` with the client area.
    virtual void paint(HDC dc, const RECT& client) = 0;
    // Every other message.
    virtual LRESULT handle_message(UINT message, WPARAM w, LPARAM l) = 0;

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT dispatch(UINT message, WPARAM w, LPARAM l);

    const char* what_;
    HWND window_ = nullptr;
};

// The mouse over the items a window draws (its buttons): which one it is
// over, repainting the window when that changes, and which one a press of
// the left button began on.
template <typename Item>
class Pointer {
  public:
    Item* hovered() const { return hovered_; }
    Item* pressed() const { return pressed_; }

    // WM_MOUSEMOVE: the mouse is over `over` (nullptr for none); the
    // window is told when the mouse leaves it.
    void move(HWND window, Item* over) {
        if (over == hovered_) {
            return;
        }
        hovered_ = over;
        InvalidateRect(window, nullptr, FALSE);
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
    }
    // WM_MOUSELEAVE: over nothing.
    void leave(HWND window) {
        if (hovered_ != nullptr) {
            hovered_ = nullptr;
            InvalidateRect(window, nullptr, FALSE);
        }
    }
    // WM_LBUTTONDOWN over `at`.
    void press(Item* at) { pressed_ = at; }
    // WM_LBUTTONUP over `at`: `at` when the press began on it too, else
    // nullptr.
    Item* release(Item* at) {
        Item* const began = std::exchange(pressed_, nullptr);
        return at != nullptr && at == began ? at : nullptr;
    }
    // The items are gone: over none, none pressed.
    void forget() { hovered_ = pressed_ = nullptr; }

  private:
    Item* hovered_ = nullptr;
    Item* pressed_ = nullptr;
};

// The text of a window (a control's, a title), UTF-16 as the system keeps it.
std::wstring window_text(HWND window);

// WM_SETCURSOR: the hand while the mouse is in the client area at a point
// where `acts_at` finds something that acts when clicked; false leaves the
// cursor to the default handling.
bool set_hand_cursor(HWND window, LPARAM hit, const std::function<bool(POINT)>& acts_at);

}  // namespace hdb::winui
