#include "imaging/resize.h"

#include <gtest/gtest.h>

namespace hdb::imaging {
namespace {

platform::BgraImage filled(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    platform::BgraImage img{w, h, {}};
    for (int i = 0; i < w * h; ++i) {
        img.pixels.insert(img.pixels.end(), {b, g, r, 0xFF});
    }
    return img;
}

TEST(ResizeLanczos, KeepsAFlatColourAndGivesTheAskedSize) {
    const auto src = filled(7, 5, 10, 200, 90);
    for (auto [w, h] : {std::pair{14, 10}, std::pair{3, 2}, std::pair{1, 1}}) {
        const auto out = resize_lanczos(src, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        EXPECT_EQ(out.pixels, filled(w, h, 10, 200, 90).pixels);
    }
}

TEST(ResizeLanczos, DoublingKeepsAnEdgeInPlace) {
    auto src = filled(8, 1, 0, 0, 0);
    for (int x = 4; x < 8; ++x) {
        src.pixels[static_cast<size_t>(x) * 4] = 255;
    }
    const auto out = resize_lanczos(src, 16, 2);
    EXPECT_LT(out.pixels[6 * 4], 40);   // well left of the edge: dark
    EXPECT_GT(out.pixels[9 * 4], 215);  // well right of it: bright
}

}  // namespace
}  // namespace hdb::imaging
