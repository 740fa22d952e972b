#pragma once
// The text entries and text boxes of the panel's pages: native EDIT
// controls laid over the scene's Edit widgets, which draw their rounded
// frames. The controls follow their widgets' places, pages and scrolling;
// a change of the text runs the widget's command.
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "scene_win32.h"

namespace hdb::gui::win32 {

class Edits {
  public:
    Edits(HWND parent, Scene& scene) : parent_(parent), scene_(scene) {}

    // Makes the controls of new Edit widgets, and places, shows or hides
    // every control for the page shown and the scroll position.
    void sync(int scroll);
    // The text of an Edit widget with LF line ends; nullopt when there is
    // no such control yet.
    std::optional<std::string> text(const std::string& name) const;
    // Replaces a control's text and shows it from its first line.
    void set_text(const std::string& name, const std::string& text);
    // The control of an Edit widget; nullptr while it has none.
    HWND window_of(const std::string& name) const;
    // The widget of one of the controls; nullptr for any other window.
    Widget* widget_of(HWND control);
    // WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC: the widget's colours; nullptr
    // for controls that are not ours.
    HBRUSH colours(HWND control, HDC dc);
    // Copies every visible control, as it shows on screen, into `dc` at its
    // place in the client area (the tests' pictures of the window).
    void print(HDC dc);

  private:
    struct Control {
        winui::OwnedWindow window;
        winui::OwnedBrush fill;
        Widget* widget = nullptr;
    };
    Control& control_for(Widget& widget);

    HWND parent_;
    Scene& scene_;
    std::map<std::string, Control> controls_;
    int next_id_ = 2000;
};

}  // namespace hdb::gui::win32
