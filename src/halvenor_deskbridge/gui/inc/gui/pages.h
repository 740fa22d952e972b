#pragma once
// The panel's pages, one list: each page's key, its name in commands, its
// sidebar entry and heading, how it builds its widgets, and what the panel
// does when it is made and each time it is shown. The sidebar is built from
// the list; the Windows view draws whatever widgets a page gives it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/clients.h"
#include "gui/command.h"
#include "gui/widget.h"

namespace hdb::gui {

class Panel;

// What a page's widgets are built from.
struct PageContext {
    std::vector<OfferedClient> clients;  // the offered clients, Claude first
};

struct Page {
    PageKey key;
    std::string_view name;  // the page in a command: {Command::Kind::ShowPage, name}
    std::string_view icon;  // before the title in the sidebar
    std::string_view title;
    std::string_view subtitle;
    // The page's widgets in reading order (the Tab order), with their texts,
    // commands and roles; what the refresh writes starts empty.
    WidgetList (*build)(const Page& page, const PageContext& context);
    // Runs before the view gets the page's widgets; null: nothing.
    void (*built)(Panel& panel);
    // Runs each time the page is shown; null: nothing.
    void (*shown)(Panel& panel);
    // The commands of the page's own widgets, which `run` carries out.
    std::span<const Command::Kind> commands;
    void (*run)(Panel& panel, const Command& command);
};

// Every page in the sidebar's order. The first is shown at start; the
// others are built ahead, one per step, in this order.
std::span<const Page> pages();
const Page& page(PageKey key);
// The page a command names; none for a name of no page.
std::optional<PageKey> page_named(std::string_view name);
// The page whose widgets send commands of that kind; none for the panel's
// own commands.
const Page* page_running(Command::Kind kind);
// What the page's sidebar entry and links to it run.
Command show_page_command(PageKey key);
// The name of a page's sidebar entry.
std::string nav_name(PageKey key);

// The sidebar beside every page: the logo and name, an entry per page, the
// status pill and the version line. `assets` is the folder of the logo.
WidgetList sidebar_widgets(const std::string& assets);

// The page's title and subtitle that head it, named `prefix` + "title"
// and + "subtitle".
void add_heading(WidgetList& list, const Page& page, const std::string& prefix);

// Each page's builder, in the page's own module.
WidgetList overview_widgets(const Page& page, const PageContext& context);
WidgetList safety_widgets(const Page& page, const PageContext& context);
WidgetList log_widgets(const Page& page, const PageContext& context);
WidgetList guide_widgets(const Page& page, const PageContext& context);

}  // namespace hdb::gui
