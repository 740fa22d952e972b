#pragma once
// A drawn control of the panel as data: what it is (box, label, button,
// picture, text box), how it looks, which page it belongs to, and what it is
// to the keyboard and assistive tools. The portable pages build their
// widgets in reading order, top to bottom and left to right, which is also
// the Tab order and the order they are painted in; the Windows view places
// and paints them.
#include <deque>
#include <optional>
#include <string>

#include "gui/role.h"
#include "gui/status_view.h"
#include "platform/geometry.h"

namespace hdb::gui {

// The panel's pages; `gui/pages.h` holds the one list with an entry for each.
enum class PageKey { Overview, Settings, Log, Guide };

struct Widget {
    // Edit: a frame like Box, with a text control of the system's inside it;
    // look.text_colour and look.fill are the control's.
    enum class Kind { Box, Label, Button, Picture, Edit };
    Kind kind = Kind::Label;
    std::string name;
    Look look;
    Role role = Role::None;
    std::string group;  // the radio buttons the arrow keys move within ("mode", "side")
    int font = 13;      // layout units
    bool bold = false;
    bool mono = false;
    int radius = 0;  // layout units
    int wrap = 0;    // layout units; 0: lines only at line breaks
    bool centred = false;
    bool visible = true;
    bool fixed = false;           // does not scroll (the sidebar)
    std::optional<PageKey> page;  // the page it belongs to; none: every page
    std::string picture;          // Picture: the image file
    bool multiline = false;       // Edit: several lines, scroll bars, no wrapping
    bool read_only = false;       // Edit: the user selects and copies, never types
    std::string placeholder;      // Edit: shown greyed while empty and not focused
    platform::Rect box;           // pixels; for scrolling widgets, within the page
};

// A look with a fill, a text colour and what a hover or a border adds.
Look filled(Colour fill, Colour text, Colour hover = kTransparent, Command command = {},
            int border = 0, Colour border_colour = kTransparent);
// Draws the widget as `look` does; its text and command stay its own.
Widget& styled(Widget& widget, Look look);

// The widgets of one page (or of every page: the sidebar) in the order
// they were added. References stay valid as widgets are added.
class WidgetList {
  public:
    explicit WidgetList(std::optional<PageKey> page = std::nullopt) : page_(page) {}

    // Adds the widget as one of the list's page.
    Widget& add(Widget widget);
    // A text (StaticText).
    Widget& label(const std::string& name, const std::string& text, int font, bool bold,
                  Colour colour);
    // A centred button with white text that runs `command` (PushButton).
    Widget& button(const std::string& name, const std::string& text, Command command, int font,
                   bool bold);
    // A white card with its border (None).
    Widget& card(const std::string& name);

    Widget* find(const std::string& name);
    const Widget* find(const std::string& name) const;
    const std::deque<Widget>& all() const { return widgets_; }

  private:
    std::optional<PageKey> page_;
    std::deque<Widget> widgets_;
};

}  // namespace hdb::gui
