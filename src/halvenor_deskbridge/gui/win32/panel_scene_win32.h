#pragma once
// The panel window's widgets: the sidebar and the pages' widgets that the
// portable pages build (`gui/pages.h`), laid out afresh for the window's
// width: the overview with its status card, client cards, readiness,
// split-screen and recent-actions cards, the log and the guide pages.
#include <set>
#include <string>
#include <vector>

#include "gui/clients.h"
#include "gui/pages.h"
#include "scene_win32.h"

namespace hdb::gui::win32 {

inline constexpr int kSidebarWidth = 230;

// Where a page's content goes in a client area `width` pixels wide.
struct Column {
    int x = 0;
    int width = 0;
};
Column page_column(const Scene& scene, int width);

class PanelScene {
  public:
    // The sidebar; the pages come as they are built.
    PanelScene(double scale, const std::vector<OfferedClient>& clients, const std::string& assets);

    Scene& scene() { return scene_; }
    // Shows the page and highlights its sidebar entry.
    void show_page(PageKey key);
    // Adds the page's widgets, the first time it is built.
    void build_page(PageKey key, const WidgetList& widgets);
    bool built(PageKey key) const { return built_.contains(key); }
    // Places every widget for a client area of that size; returns the
    // height of the page's content in pixels.
    int layout(int width, int height);

    // The measures that every page's layout uses.
    void place(const std::string& name, int x, int y, int width, int height);
    int height_of(const std::string& name, int width);
    int button_width(const std::string& name, int minimum_units = 140);

  private:
    // Places the title and subtitle that head a page (`add_heading`);
    // returns the top of the page's content.
    int layout_heading(const std::string& prefix, int x, int top, int width, int space_below = 18);
    int layout_overview(int x, int width);
    int layout_log_page(int x, int width, int height);
    int layout_guide_page(int x, int width);

    Scene scene_;
    std::vector<OfferedClient> others_;  // offered clients besides Claude
    std::set<PageKey> built_;
};

}  // namespace hdb::gui::win32
