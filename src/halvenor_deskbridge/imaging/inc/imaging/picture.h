#pragma once
// A picture held in memory while it is edited.
#include "platform/image.h"

namespace hdb::imaging {

// The three layouts the edit steps work on. Every layout keeps four bytes a
// pixel (blue, green, red, opacity); opacity is 255 everywhere unless the
// layout is Rgba, and an L picture has equal colour channels.
enum class Mode { L, Rgb, Rgba };

struct Picture {
    platform::BgraImage raster;
    Mode mode = Mode::Rgb;

    int width() const { return raster.width; }
    int height() const { return raster.height; }
};

}  // namespace hdb::imaging
