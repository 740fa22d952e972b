#include "crypto/picture_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace hdb::crypto {
namespace {

TEST(PictureKey, IsSixteenBytesThatFollowEveryPixel) {
    std::vector<std::uint8_t> pixels(1920 * 4 * 3, 0xF3);
    const std::string key = picture_key(pixels);
    EXPECT_EQ(key.size(), 16u);
    EXPECT_EQ(picture_key(pixels), key);
    // One changed byte anywhere, the last one included, changes the key.
    for (size_t at : {size_t{0}, pixels.size() / 2, pixels.size() - 1}) {
        std::vector<std::uint8_t> changed = pixels;
        changed[at] ^= 1;
        EXPECT_NE(picture_key(changed), key) << at;
    }
    // So does the length: a picture is not the same as its first rows.
    EXPECT_NE(picture_key(std::span(pixels).first(pixels.size() - 4)), key);
}

}  // namespace
}  // namespace hdb::crypto
