#include "screen/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace hdb::server {
namespace {

uint32_t u32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

TEST(Png, ChunksCarryRgbRowsWithValidChecksums) {
    platform::BgraImage img{2, 2, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 0, 10, 11, 12, 0}};
    const std::string png = encode_png(img);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    std::vector<std::string> types;
    for (size_t at = 8; at < png.size();) {
        const uint32_t len = u32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string body = png.substr(at + 8, len);
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4);
        EXPECT_EQ(u32(png, at + 8 + len), crc) << type;
        if (type == "IHDR") {
            EXPECT_EQ(u32(body, 0), 2u);
            EXPECT_EQ(u32(body, 4), 2u);
            EXPECT_EQ(body.substr(8), std::string({8, 2, 0, 0, 0}));
        }
        if (type == "IDAT")
            idat += body;
        types.push_back(type);
        at += 12 + len;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    std::string raw(14, '\0');
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                         reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
              Z_OK);
    EXPECT_EQ(raw, std::string({0, 3, 2, 1, 6, 5, 4, 0, 9, 8, 7, 12, 11, 10}));
}

}  // namespace
}  // namespace hdb::server
