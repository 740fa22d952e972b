#pragma once
// A card of the safety page as a child window of the panel: owner-drawn and
// double-buffered like the panel, its widgets built afresh from its card's
// state, with an optional list part that scrolls inside the card. A click
// on a button hands its key to the card. The page puts the card where it
// belongs (and moves it as the page scrolls); the card tells the page when
// its height changes.
#include <windows.h>

#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "accessible_win32.h"
#include "gui/focus.h"
#include "platform/image.h"
#include "scene_win32.h"
#include "winui/window.h"

namespace hdb::gui::win32 {

class CardWindow : public winui::Window, public AccessibleHost {
  public:
    CardWindow(HWND parent, double scale);
    ~CardWindow() override;
    double scale() const { return scale_; }
    // Lays the card out `width` pixels wide at (x, y) of the parent's
    // client area and shows it; returns its height in pixels.
    int place(int x, int y, int width);
    void show(bool shown);
    int height() const { return height_; }
    // Runs with the new height whenever a change of the card's state
    // changes it.
    void set_resized(std::function<void(int height)> resized) { resized_ = std::move(resized); }

    // The card as it paints now with nothing hovered, and where the
    // button of a key is, in the card's pixels (tests).
    platform::BgraImage render();
    std::optional<RECT> button_box(const std::string& key);

    std::vector<AccessibleItem> accessible_items() override;
    // A button: its key goes to the card.
    void press(const Widget& button) override;
    // Tab has come to the card from the page: the focus goes to its first
    // control (its last with `backwards`); false when it has none.
    bool enter(bool backwards);
    // The control that has the card's focus, "" for none (tests), and where
    // it is in the card's pixels.
    const std::string& focused() const { return focus_.focused(); }
    std::optional<RECT> focus_box();

  protected:
    // Where the list part shows within the card, and the height of what
    // it holds (it scrolls when that is more), in pixels.
    struct ListPart {
        RECT box{};
        int content = 0;
    };
    // Makes the widgets for the card's state and places them for `width`
    // pixels: the card's into `card`, the list part's into `list` (pixels
    // within the list part) when `part` is given a size. Returns the
    // card's height in pixels.
    virtual int build(Scene& card, Scene& list, ListPart& part, int width) = 0;
    virtual void pressed(const std::string& key) = 0;
    // A notification of a child control (WM_COMMAND).
    virtual void child_command(WPARAM, LPARAM) {}
    // The system's control behind a widget that takes the focus in a window
    // of its own (the search entry), else nullptr.
    virtual HWND child_of(const std::string&) const { return nullptr; }

    // Builds the widgets again after the card's state changed.
    void rebuild();
    int px(double units) const { return static_cast<int>(units * scale_ + 0.5); }

  private:
    void paint(HDC dc, const RECT& client) override;
    LRESULT handle_message(UINT message, WPARAM w, LPARAM l) override;
    LRESULT answer(UINT message, WPARAM w, LPARAM l);
    void paint_into(HDC dc, const Widget* hovered);
    Widget* button_at(POINT p);
    bool in_list(POINT p) const;
    void scroll_list(int pixels);
    // Whether a widget of the card shows above the list part: the card
    // reads, and tabs, through those, the list's, then the rest.
    bool above_list(const Widget& w) const;
    // The card's controls in reading order.
    void sync_focus();
    // The focus model's outcome of a key: the focus put where it says, or
    // the control pressed as a click presses it.
    void carry_out(const KeyOutcome& outcome, bool backwards);
    // The focused widget in `scene` while the card shows the focus mark.
    const Widget* focus_mark_in(Scene& scene);

    HWND parent_;
    double scale_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Scene> card_;
    std::unique_ptr<Scene> list_;
    ListPart part_;
    int list_scroll_ = 0;
    winui::Pointer<Widget> pointer_;
    std::function<void(int)> resized_;
    AccessibleRoot accessible_{*this};
    FocusRing focus_{false};  // Tab past its ends goes back to the page
};

// Widgets the cards share, sized in layout units of `scene`.
Widget card_frame(int width, int height);
// The card's title (bold 15, 16 units from the top) and its description
// (12, muted, wrapped at `wrap_units`) `gap_units` below it, `width` pixels
// wide cards with 18-unit margins; returns the bottom of the description.
int add_heading(Scene& scene, const std::string& title, const std::string& description, int width,
                int gap_units, int wrap_units);
// The select-all (key "all") and select-none (key "none") buttons, 8 units
// apart, `height_units` high, from (x, y).
void add_select_buttons(Scene& scene, int x, int y, int height_units);
Widget text_label(const std::string& text, int font, bool bold, Colour colour);
// Places `label` at (x, y), `width` pixels wide, wrapped; returns its height.
int place_label(Scene& scene, Widget label, int x, int y, int width);
// A plain (outlined) or primary (filled) card button, 30 units high, at
// least 140 wide; `key` is what a click hands to the card.
Widget card_button(const std::string& text, const std::string& key, bool primary);
int button_width(Scene& scene, const Widget& button, int minimum_units = 140);
// A check box 20 units square with its clickable text beside it, the text
// cut short with an ellipsis before `max_right`.
void add_check_box(Scene& scene, const std::string& text, bool ticked, const std::string& key,
                   int x, int y, int height, int max_right = std::numeric_limits<int>::max());

}  // namespace hdb::gui::win32
