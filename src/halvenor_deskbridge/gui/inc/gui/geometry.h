#pragma once
// Where the panel window and its dialogs go on the screen.

namespace hdb::gui {

struct WindowGeometry {
    int width = 0;  // layout units
    int height = 0;
    int x = 0;  // layout units from the screen's top-left corner
    int y = 0;
    int min_width = 0;
    int min_height = 0;
};

// The wanted size fitted to a screen of `screen_width` x `screen_height`
// pixels at `scale` (DPI / 96; 1.0 when it cannot be read): at most the
// screen less 40 x 120, centred across and in the height less 80 below.
WindowGeometry fit_to_screen(int width, int height, double scale, int screen_width,
                             int screen_height);

struct Origin {
    int x = 0;
    int y = 0;
};

// A dialog of `width` x `height` over the panel: centred across, a third of
// the spare height down, never left of or above the panel.
Origin dialog_origin(int panel_x, int panel_y, int panel_width, int panel_height, int width,
                     int height);

}  // namespace hdb::gui
