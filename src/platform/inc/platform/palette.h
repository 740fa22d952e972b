#pragma once
// Reduction of a picture to at most 256 colours, for the formats that
// store a palette (GIF). Shared by both builds, so that a GIF comes out
// the same whichever codec writes it.
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace hdb::platform {

struct IndexedImage {
    int width = 0;
    int height = 0;
    // Blue, green, red, opacity of each entry; at most 256 of them.
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;  // one a pixel, rows top to bottom
    int transparent = -1;          // the entry of fully transparent pixels, or -1
};

// The exact colours when there are at most 256 of them (grey pictures keep
// their levels), else a median-cut palette, without dithering. With
// `keep_transparency`, fully transparent pixels share one entry of their own.
// Throws std::bad_alloc when memory runs out.
IndexedImage reduce_to_palette(const BgraImage& image, bool keep_transparency);

}  // namespace hdb::platform
