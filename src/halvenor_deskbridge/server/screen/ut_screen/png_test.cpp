#include "screen/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hdb::server {
namespace {

uint32_t u32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The file's chunk types in order and its image data inflated; the CRC of
// every chunk is checked on the way.
struct Chunks {
    std::vector<std::string> types;
    std::string ihdr;
    std::string rows;
};

Chunks read_chunks(const std::string& png, size_t raw_size) {
    Chunks chunks;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = u32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4);
        EXPECT_EQ(u32(png, at + 8 + len), crc) << type;
        if (type == "IHDR")
            chunks.ihdr = png.substr(at + 8, len);
        if (type == "IDAT")
            idat += png.substr(at + 8, len);
        chunks.types.push_back(type);
        at += 12 + len;
    }
    chunks.rows.assign(raw_size, '\0');
    uLongf size = raw_size;
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(chunks.rows.data()), &size,
                         reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
              Z_OK);
    EXPECT_EQ(size, raw_size);
    return chunks;
}

// The rows as PNG carries them: a filter byte (none) and red, green, blue.
std::string rgb_rows(const platform::BgraImage& img) {
    const size_t stride = static_cast<size_t>(img.width) * 4;
    std::string rows;
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        if (i % stride == 0)
            rows.push_back(0);
        rows += {static_cast<char>(img.pixels[i + 2]), static_cast<char>(img.pixels[i + 1]),
                 static_cast<char>(img.pixels[i])};
    }
    return rows;
}

TEST(Png, ChunksCarryRgbRowsWithValidChecksums) {
    platform::BgraImage img{2, 2, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 0, 10, 11, 12, 0}};
    const Chunks chunks = read_chunks(encode_png(img), 14);
    EXPECT_EQ(chunks.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(u32(chunks.ihdr, 0), 2u);
    EXPECT_EQ(u32(chunks.ihdr, 4), 2u);
    EXPECT_EQ(chunks.ihdr.substr(8), std::string({8, 2, 0, 0, 0}));
    EXPECT_EQ(chunks.rows, std::string({0, 3, 2, 1, 6, 5, 4, 0, 9, 8, 7, 12, 11, 10}));
}

// A screenshot-sized picture whose upper part is noise (deflated without the
// search for repeats: all byte values alike, stored as they are, then fewer
// of them, coded), and whose lower part repeats one noisy row (which only the
// search shrinks): every row comes back exactly, and the repeats were found
// again after the noise.
TEST(Png, NoiseThenRepeatsComeBackExactlyAndTheRepeatsShrink) {
    constexpr int kWidth = 1280, kHeight = 720, kNoisyRows = 288;
    platform::BgraImage img{kWidth, kHeight, std::vector<uint8_t>(size_t{kWidth} * kHeight * 4)};
    uint32_t seed = 2463534242u;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<uint8_t>(seed);
    };
    const size_t stride = size_t{kWidth} * 4;
    for (size_t i = 0; i < stride * (kNoisyRows + 1); ++i) {
        img.pixels[i] = i < stride * kNoisyRows / 2 ? next() : static_cast<uint8_t>(next() % 200);
    }
    for (int y = kNoisyRows + 1; y < kHeight; ++y) {
        std::copy_n(img.pixels.begin() + stride * kNoisyRows, stride,
                    img.pixels.begin() + static_cast<std::ptrdiff_t>(stride * y));
    }
    const std::string expected = rgb_rows(img);
    const std::string png = encode_png(img);
    EXPECT_EQ(read_chunks(png, expected.size()).rows, expected);
    // The noise stays its size; the repeated rows cost next to nothing once
    // the piece after the noise is in.
    EXPECT_LT(png.size(), expected.size() * (kNoisyRows + 24) / kHeight);
}

// Each band of rows starts with a few noisy rows over a plain picture: the
// noise found first must not leave the plain rest of the band unsearched.
TEST(Png, PlainRowsAfterNoisyOnesAreSearchedAgain) {
    constexpr int kWidth = 1280, kHeight = 720, kBandRows = 180, kNoisyRows = 3;
    platform::BgraImage img{kWidth, kHeight, std::vector<uint8_t>(size_t{kWidth} * kHeight * 4)};
    uint32_t seed = 2463534242u;
    const size_t stride = size_t{kWidth} * 4;
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const bool noisy = i / stride % kBandRows < kNoisyRows;
        img.pixels[i] = noisy ? static_cast<uint8_t>(seed) : static_cast<uint8_t>(0x40 + i % 4);
    }
    const std::string expected = rgb_rows(img);
    const std::string png = encode_png(img);
    EXPECT_EQ(read_chunks(png, expected.size()).rows, expected);
    // The noise as it is and a little more; the plain rows searched take a
    // few bytes each, left as literals a few hundred.
    EXPECT_LT(png.size(), expected.size() * (4 * kNoisyRows + 24) / kHeight);
}

}  // namespace
}  // namespace hdb::server
