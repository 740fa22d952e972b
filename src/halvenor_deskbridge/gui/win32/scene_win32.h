#pragma once
// The panel's drawing: a flat list of widgets (`gui/widget.h`: boxes,
// labels, buttons, pictures) with their looks and their rectangles, painted
// in one pass into an off-screen bitmap and then copied to the window, so a
// redraw never flickers. Sizes are layout units times the DPI scale.
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/focus.h"
#include "gui/widget.h"
#include "platform/image.h"
#include "winui/gdi.h"
#include "winui/utf16.h"

namespace hdb::gui::win32 {

inline RECT to_rect(const platform::Rect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// Fonts by size, weight and family, made once per DPI.
class Fonts {
  public:
    explicit Fonts(double scale) : scale_(scale) {}
    HFONT get(int size, bool bold, bool mono);

  private:
    double scale_;
    std::map<int, winui::OwnedFont> fonts_;
};

class Scene {
  public:
    explicit Scene(double scale);

    double scale() const { return scale_; }
    int px(double units) const { return static_cast<int>(units * scale_ + 0.5); }

    Widget& add(Widget widget);
    // Adds every widget of the list, in its order.
    void add(const WidgetList& list);
    // Widgets of other pages are neither drawn nor pressed.
    void set_page(PageKey page) { page_ = page; }
    std::optional<PageKey> page() const { return page_; }
    bool shows(const Widget& w) const { return w.visible && (!w.page || w.page == page_); }
    Widget* find(const std::string& name);
    std::deque<Widget>& all() { return widgets_; }

    HFONT font(const Widget& widget) { return fonts_.get(widget.font, widget.bold, widget.mono); }
    // The text's size in pixels as the widget draws it.
    SIZE measure(const Widget& widget, const std::string& text);
    SIZE measure(const Widget& widget) { return measure(widget, widget.look.text); }

    // Paints every visible widget over `background` into `dc`, the page
    // widgets moved up by `scroll` pixels; `hovered` is drawn hovered and
    // `focused` with the focus mark around it.
    void paint(HDC dc, const RECT& client, COLORREF background, int scroll, const Widget* hovered,
               const Widget* focused = nullptr);

    // The controls of every page shown, in the list's order, for the focus
    // model: a text box takes the focus in its own window; a control that
    // presses nothing now is unavailable.
    std::vector<Focusable> focusables() const;

    // The visible button under a point of the client area.
    Widget* button_at(POINT p, int scroll);

  private:
    double scale_;
    Fonts fonts_;
    std::deque<Widget> widgets_;  // references stay valid as widgets are added
    std::optional<PageKey> page_;  // none before the first page is shown
    std::map<std::string, std::unique_ptr<void, void (*)(void*)>> pictures_;
    winui::OwnedDc measure_dc_;
};

// The scene as `paint` would put it on screen in a client area of that
// size, nothing hovered (the tests' pictures); `over` draws what lies on
// top of it (child controls).
platform::BgraImage render_scene(Scene& scene, const RECT& client, COLORREF background, int scroll,
                                 const std::function<void(HDC)>& over = {},
                                 const Widget* focused = nullptr);

// What `paint` draws into a fresh width x height bitmap, as BGRA pixels;
// empty when no bitmap could be made.
platform::BgraImage paint_to_image(int width, int height, const std::function<void(HDC)>& paint);

COLORREF colour_ref(Colour c);
// The header of a top-down 32-bit picture, `width` x `height` pixels.
BITMAPINFO bgra_bitmap_info(int width, int height);

// GDI+ for the whole process: anti-aliased rounded cards and PNG pictures.
class GdiPlus {
  public:
    GdiPlus();
    ~GdiPlus();
    GdiPlus(const GdiPlus&) = delete;
    GdiPlus& operator=(const GdiPlus&) = delete;

  private:
    ULONG_PTR token_ = 0;
};

}  // namespace hdb::gui::win32
