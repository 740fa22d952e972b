#pragma once
// Resampling of pictures with the Lanczos filter (three lobes,
// widened when shrinking so that every source pixel counts).
#include "platform/image.h"

namespace hdb::imaging {

// `image` resampled to `width` x `height` (both at least 1), each of the four
// channels on its own; the source is not changed.
platform::BgraImage resize_lanczos(const platform::BgraImage& image, int width, int height);

}  // namespace hdb::imaging
