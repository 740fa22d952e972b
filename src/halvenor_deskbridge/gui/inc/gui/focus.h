#pragma once
// The keyboard over a window's drawn controls, as in any Windows dialog:
// which control has the focus, where Tab and Shift+Tab take it (reading
// order, one stop per group), what the arrow keys do within a group and on
// a slider, and what Space, Enter and Escape press. A key's outcome is the
// command of the control it presses, the very command a click on it runs,
// so the keyboard and the mouse share one path. The Windows view only maps
// its keys to `Key` and carries the outcome out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/command.h"
#include "gui/role.h"
#include "gui/widget.h"

namespace hdb::gui {

enum class Key { Tab, Space, Enter, Escape, Left, Right, Up, Down, Home, End, PageUp, PageDown };

struct KeyPress {
    Key key = Key::Tab;
    bool shift = false;
    bool operator==(const KeyPress&) const = default;
};

// The positions of a slider: a key moves `value` by `step` (Page Up and
// Page Down by `page`), within [min, max].
struct SliderRange {
    int64_t value = 0;
    int64_t min = 0;
    int64_t max = 0;
    int64_t step = 1;
    int64_t page = 1;
};

// One control of a window, in reading order.
struct Focusable {
    std::string name;
    Role role = Role::None;
    // Controls of one group (a radio group, a two-value selector) are one
    // Tab stop; the arrow keys move within it.
    std::string group;
    // What a click on it runs. A slider's command names the kind; its key
    // becomes the value chosen.
    Command command;
    ControlState state;
    // Hidden controls stay in the list, so that the focus on one that goes
    // away goes on from its place.
    bool shown = true;
    std::optional<SliderRange> slider;
    // A window of its own takes the focus (a text box, a card of the safety
    // page): it moves the focus inside itself and hands Tab back.
    bool child_window = false;
};

// What a key did.
struct KeyOutcome {
    enum class Kind {
        Nothing,  // not the focus model's key here: leave it to the window
        Moved,    // the focus moved to `focused`
        Run,      // run `command` (the focus is `focused`, which may have moved too)
        Left,     // Tab went past the last (Shift+Tab the first) control of a ring that
                  // does not wrap: the window around takes the focus on
    };
    Kind kind = Kind::Nothing;
    std::string focused;
    Command command;
    bool operator==(const KeyOutcome&) const = default;
};

// The controls among `widgets` that are on every page or on `shown`, in
// their order (the reading order): a text box takes the focus in a window
// of its own; a button or box that presses nothing now is unavailable.
std::vector<Focusable> focusables(const std::deque<Widget>& widgets, std::optional<PageKey> shown);

class FocusRing {
  public:
    // `wraps`: Tab past the last control comes back to the first (a top
    // window); else the key leaves the ring (a card inside a page).
    explicit FocusRing(bool wraps = true) : wraps_(wraps) {}

    // The window's controls now, in reading order. The focus stays on the
    // control of the same name while it can take the focus; else none, and
    // Tab goes on from where it was.
    void set_controls(std::vector<Focusable> controls);
    const std::vector<Focusable>& controls() const { return controls_; }
    // A dialog's buttons for Enter (when the focus is on no button) and
    // Escape; "" for none.
    void set_default(std::string name) { default_ = std::move(name); }
    void set_cancel(std::string name) { cancel_ = std::move(name); }

    // The focused control's name, "" for none.
    const std::string& focused() const { return focused_; }
    const Focusable* focused_control() const;
    // Puts the focus on a control (a click on it, or the one to return to);
    // false, and the focus unchanged, when it cannot take the focus.
    bool focus(const std::string& name);
    // The first Tab stop, the last one with `last`; false when there is none.
    bool focus_first(bool last = false);
    // The Tab stop of a control: the chosen member of its group, else the
    // control itself; false when it cannot take the focus.
    bool focus_stop(const std::string& name);
    void clear();

    KeyOutcome press(KeyPress key);

  private:
    bool takes_focus(const Focusable& c) const;
    // The control Tab lands on in the group of controls_[i]: its selected one, else
    // the one Tab came to first.
    size_t stop_of(size_t i) const;
    std::optional<size_t> index_of(const std::string& name) const;
    KeyOutcome tab(bool backwards);
    KeyOutcome arrow(int direction);  // -1 or 1
    KeyOutcome slide(const Focusable& slider, Key key) const;
    KeyOutcome run(const std::string& name) const;

    bool wraps_;
    std::vector<Focusable> controls_;
    std::string focused_;
    std::optional<size_t> resume_;  // where Tab goes on from while nothing has the focus
    std::string default_;
    std::string cancel_;
};

}  // namespace hdb::gui
