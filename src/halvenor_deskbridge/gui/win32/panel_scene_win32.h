#pragma once
// The panel window's widgets: the sidebar, and the overview page with its
// status card, client cards, readiness, split-screen and recent-actions
// cards; laid out afresh for the window's width.
#include <string>
#include <vector>

#include "gui/clients.h"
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
    PanelScene(double scale, const std::vector<OfferedClient>& clients, const std::string& assets);

    Scene& scene() { return scene_; }
    // Shows the page and highlights its navigation button.
    void show_page(const std::string& key);
    // Adds the widgets of a page besides the overview (once per page).
    void build_page(const std::string& key);
    // Places every widget for a client area of that size; returns the
    // height of the page's content in pixels.
    int layout(int width, int height);

    // The widget makers and measures that every page uses.
    Widget& label(const std::string& name, const std::string& text, int font, bool bold,
                  Colour colour, const std::string& page = "overview");
    Widget& button(const std::string& name, const std::string& text, Command command, int font,
                   bool bold, const std::string& page = "overview");
    Widget& card(const std::string& name, const std::string& page = "overview");
    void place(const std::string& name, int x, int y, int width, int height);
    int height_of(const std::string& name, int width);
    int button_width(const std::string& name, int minimum_units = 140);

  private:
    // The title and subtitle that head a page; `layout_heading` places them
    // and gives the top of the page's content.
    void heading(const std::string& page, const std::string& title, const std::string& subtitle);
    int layout_heading(const std::string& page, int x, int top, int width, int space_below = 18);
    void build_log_page();
    int layout_log_page(int x, int width, int height);
    void build_guide_page();
    int layout_guide_page(int x, int width);

    Scene scene_;
    std::vector<OfferedClient> others_;  // offered clients besides Claude
};

}  // namespace hdb::gui::win32
