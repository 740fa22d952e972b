#pragma once
// The panel's own small dialogs (the two-button choice and the open-chat
// question): fixed-size windows over the panel, painted like it, taking
// the panel's input 150 ms after they open.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "scene_win32.h"

namespace hdb::gui::win32 {

class Dialog {
  public:
    // `pressed` gets the key of the button that was pressed ("" when the
    // dialog was closed through its frame); the dialog is gone by then.
    Dialog(HWND owner, double scale, int width_units, int height_units,
           std::function<void(const std::string&)> pressed);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    Scene& scene() { return scene_; }
    HWND handle() const { return window_; }
    bool open() const { return window_ != nullptr; }
    // Puts the dialog on screen once its widgets are placed.
    void show();
    void close(const std::string& key);

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT handle_message(UINT message, WPARAM w, LPARAM l);

    HWND owner_;
    Scene scene_;
    std::function<void(const std::string&)> pressed_;
    HWND window_ = nullptr;
    Widget* hovered_ = nullptr;
    bool grabbed_ = false;
};

// Blocks, with the window's messages still flowing, until the dialog has
// closed.
void wait_until_closed(const Dialog& dialog);

}  // namespace hdb::gui::win32
