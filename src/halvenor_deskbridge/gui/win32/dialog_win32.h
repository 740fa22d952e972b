#pragma once
// The panel's own small dialogs (the two-button choice and the open-chat
// question): fixed-size windows over the panel, painted like it, taking
// the panel's input 150 ms after they open.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "accessible_win32.h"
#include "gui/dialogs.h"
#include "gui/focus.h"
#include "scene_win32.h"
#include "winui/window.h"

namespace hdb::gui::win32 {

class Dialog : public winui::Window, public AccessibleHost {
  public:
    // `pressed` gets the key of the button that was pressed ("" when the
    // dialog was closed through its frame); the dialog is gone by then.
    Dialog(HWND owner, double scale, int width_units, int height_units,
           std::function<void(const std::string&)> pressed);
    ~Dialog() override;

    Scene& scene() { return scene_; }
    bool open() const { return handle() != nullptr; }
    // Puts the dialog on screen once its widgets are placed, the focus on
    // its default button; Enter presses that one where the focus is on no
    // button, Escape the cancel button.
    // Its buttons are named by the keys they hand back.
    void show(DialogButtons keys = {"", ""});
    void close(const std::string& key);

    std::vector<AccessibleItem> accessible_items() override;
    // A button: the dialog closes with its key.
    void press(const Widget& button) override;

  private:
    void paint(HDC dc, const RECT& client) override;
    LRESULT handle_message(UINT message, WPARAM w, LPARAM l) override;
    LRESULT answer(UINT message, WPARAM w, LPARAM l);

    HWND owner_;
    Scene scene_;
    std::function<void(const std::string&)> pressed_;
    winui::Pointer<Widget> pointer_;
    bool grabbed_ = false;
    AccessibleRoot accessible_{*this};
    FocusRing focus_;
    bool focus_cues_ = false;
};

// Blocks, with the window's messages still flowing, until the dialog has
// closed.
void wait_until_closed(const Dialog& dialog);

}  // namespace hdb::gui::win32
