#pragma once
// A screen image as the capture produces it and text recognition takes it.
#include <cstdint>
#include <vector>

namespace hdb::platform {

// 4 bytes a pixel in the order blue, green, red, alpha; rows top to bottom,
// packed without gaps (a row is 4 * width bytes).
struct BgraImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace hdb::platform
