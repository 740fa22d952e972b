#pragma once
// What the AI sees and how it maps back to the screen. Every picture the
// server sends or reads comes from `grab`; `set_view` records how the
// picture that the AI was given maps onto screen pixels, and `to_screen`
// turns the AI's picture coordinates back into a screen point.
//
// The view is shared by every tool call of the process and by the UI-name
// thread. It is replaced and read whole under one lock, so a mapping never
// mixes two views; an action that read the screen itself can keep the view
// it got and map with that one (the `View` overloads).
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/geometry.h"
#include "platform/image.h"

namespace hdb::server {

// The rectangle a capture copied, in screen pixels.
struct CaptureArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CaptureArea&) const = default;
};

struct Capture {
    platform::BgraImage picture;  // exactly area.width x area.height
    CaptureArea area;
    std::string label;  // "màn hình 1", "cửa sổ 'Notepad'", ...
};

// Copies the work window (`region` "window") or monitor `monitor` (0 = all
// screens), or exactly `area` when given. Throws ToolError for a monitor
// that does not exist, std::runtime_error when the copy itself fails.
Capture grab(const std::string& region = "screen", int64_t monitor = 1,
             std::optional<CaptureArea> area = std::nullopt);

struct View {
    int left = 0;
    int top = 0;
    double scale_x = 1.0;  // screen pixels per picture pixel
    double scale_y = 1.0;
    int img_w = 0;  // 0: nothing captured yet
    int img_h = 0;
    bool operator==(const View&) const = default;
};

// The view as it stands now, read whole.
View current_view();

// The size the AI gets for a raw_w x raw_h capture at the `max_width`
// setting; the capture is never enlarged.
std::pair<int, int> view_size(int raw_w, int raw_h, int64_t max_width);
// Makes this capture the current view (max_width read from the settings
// now) and returns it.
View set_view(const CaptureArea& area, int raw_w, int raw_h);
// Tests only: puts the view back to its state at process start.
void reset_view();

// A coordinate as the caller wrote it: the refusal text shows an integer
// without decimals and a real number with its decimal point.
struct Coord {
    double value = 0;
    bool integral = false;
    Coord(int v) : value(v), integral(true) {}
    Coord(int64_t v) : value(static_cast<double>(v)), integral(true) {}
    Coord(double v) : value(v), integral(false) {}
    std::string text() const;
};

// Picture coordinates to a screen point. Throws ToolError before any
// capture and for a point outside the picture (its far edges included).
platform::Point to_screen(const View& view, Coord x, Coord y);
platform::Point to_screen(Coord x, Coord y);

// Screen point to picture coordinates; no bounds check.
platform::Point to_image(const View& view, double sx, double sy);
platform::Point to_image(double sx, double sy);

// Names a view so that two reads of the same view compare equal.
using ViewKey = std::tuple<std::string, int, int, int, int, double, double>;
ViewKey view_key(const View& view, const std::string& label, int w, int h);
ViewKey view_key(const std::string& label, int w, int h);

// "(x, y)": a position as the result texts write it.
std::string point_text(int64_t x, int64_t y);

// " Con trỏ chuột đang ở (x, y)." when the pointer lies in the picture of
// `view`, else "".
std::string cursor_info(const View& view);
std::string cursor_info();

}  // namespace hdb::server
