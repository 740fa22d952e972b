#pragma once
// The pixel work of the edit steps, on pictures in memory. Each operation
// returns a new picture and leaves its input unchanged; all may throw
// std::bad_alloc. Results follow the common definitions (and Pillow's
// arithmetic where it fixes one): grey is the ITU-R 601-2 luma in 16-bit
// fixed point, enhancement interpolates in single precision and truncates,
// blurs are three extended box passes.
#include <cstdint>

#include "imaging/picture.h"

namespace hdb::imaging {

// The ITU-R 601-2 luma of one colour, rounded to the nearest level.
uint8_t luma(uint8_t red, uint8_t green, uint8_t blue);

Picture to_rgb(const Picture& p);   // opacity dropped; L spread over the colours
Picture to_rgba(const Picture& p);  // an opaque copy when there was no opacity

// The pixels of the rectangle at (x, y) of size w x h, which lies inside `p`.
Picture crop(const Picture& p, int x, int y, int w, int h);
Picture flip_left_right(const Picture& p);
Picture flip_top_bottom(const Picture& p);
// Quarter turns counter-clockwise (1, 2 or 3), pixels moved exactly.
Picture quarter_turns(const Picture& p, int turns);
// Mirrored across the top-left to bottom-right diagonal, or across the other one.
Picture transpose(const Picture& p);
Picture transverse(const Picture& p);

// Lanczos resampling to w x h; an Rgba picture is resampled with its
// colours weighted by opacity.
Picture resize(const Picture& p, int w, int h);
// The size of the canvas that holds `p` turned by `degrees`.
struct Size {
    int width = 0;
    int height = 0;
};
Size rotated_size(int width, int height, double degrees);
// Turned counter-clockwise by `degrees` about its centre with bicubic
// interpolation, onto a canvas grown to hold it all; uncovered pixels are
// transparent white for Rgba, opaque white otherwise.
Picture rotate(const Picture& p, double degrees);

enum class Enhancement { Brightness, Contrast, Saturation };
// R + factor * (V - R) against the reference picture R of the kind; L
// pictures come out as Rgb, opacity is kept.
Picture enhance(const Picture& p, Enhancement kind, double factor);

Picture gaussian_blur(const Picture& p, double radius);
Picture unsharp_mask(const Picture& p, double radius, int percent, int threshold);
// Grey levels as Rgb (Rgba stays Rgba, fully opaque).
Picture grayscale(const Picture& p);
// Each channel stretched to the full range after cutting `cutoff_percent`
// of the pixels off each end; Rgba comes out as Rgb.
Picture auto_contrast(const Picture& p, int cutoff_percent);

}  // namespace hdb::imaging
