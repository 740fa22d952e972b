#pragma once
// The safety page's widgets in the panel window (built by the portable
// page, `gui/safety_widgets.h`): the ask-mode picker, the full-access card,
// split screen, pinned notes and the save bar, drawn from the page's state;
// the pinned notes are edited in a system edit control over the drawn box,
// and the applications and folders cards are child windows of their own,
// moved with the page.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin_card_win32.h"
#include "app_picker_win32.h"
#include "folder_picker_win32.h"
#include "gui/safety_page.h"
#include "panel_scene_win32.h"
#include "winui/owned.h"

namespace hdb::gui::win32 {

class SafetyScene {
  public:
    // The page's widgets are in `scene` already. `pins_released` gets the
    // notes' whole text after each key release; `resized` runs when a card
    // window changed its height.
    SafetyScene(PanelScene& scene, HWND parent, std::function<void(std::string)> pins_released,
                std::function<void()> resized);
    ~SafetyScene();
    SafetyScene(const SafetyScene&) = delete;
    SafetyScene& operator=(const SafetyScene&) = delete;

    // Every widget as the page's state says (`show_safety_state`); a page
    // built anew gets card windows of its own.
    void sync(SafetyPage& page);
    // The administrator-mode card, under the full-access card.
    void show_admin_card(AdminCard& card);
    // Places the widgets for a client area `width` pixels wide, the page
    // scrolled by `scroll`; returns the page's height in pixels.
    int layout(int width, int scroll);
    // Puts the child windows where the page is scrolled to, or hides them
    // while the page is not shown.
    void place_controls(int scroll, bool shown);
    // Draws the child windows into `dc` of the client area as they show
    // now (pictures for the tests).
    void print_controls(HDC dc);
    // The page's cards, child windows that answer assistive tools for
    // themselves.
    std::vector<HWND> child_windows() const;
    // The text a text box of the page holds now, with LF line ends (the
    // pinned notes); nullopt for any other control.
    std::optional<std::string> text_of(const std::string& control) const;
    // The width share that a point on the slider stands for, when the
    // point is on it (dragging the knob).
    std::optional<int64_t> width_share_at(POINT page_point) const;

    // The focus model's view of the page: the slider's range, the notes'
    // edit control, and the card windows at their places in the Tab order.
    void add_focusables(std::vector<Focusable>& controls) const;
    // The window of a control that takes the focus in a window of its own
    // (the notes, a card), else nullptr; and the control of such a window.
    HWND window_of(const std::string& control) const;
    CardWindow* card_of(const std::string& control) const;
    std::string control_of(HWND window) const;

  private:
    std::string notes_text() const;
    void watch(CardWindow& card);
    static LRESULT CALLBACK edit_procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    PanelScene& panel_;
    HWND parent_;
    const SafetyPage* bound_ = nullptr;
    std::unique_ptr<AppPickerWindow> apps_window_;
    std::unique_ptr<FolderPickerWindow> folders_window_;
    std::unique_ptr<AdminCardWindow> admin_window_;
    std::function<void()> resized_;
    int cards_x_ = 0;
    int apps_y_ = 0;  // page pixels
    int folders_y_ = 0;
    int admin_y_ = 0;
    Fonts fonts_;
    winui::OwnedWindow edit_;
    WNDPROC edit_default_ = nullptr;
    std::function<void(std::string)> pins_released_;
    RECT edit_box_{};
    RECT slider_{};
    bool dirty_ = false;
    bool split_on_ = false;
    bool full_on_ = false;
    int64_t width_share_ = 35;
};

}  // namespace hdb::gui::win32
