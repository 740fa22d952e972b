#include "messages.h"

#include <gtest/gtest.h>

#include <string>

#include "crypto/base64.h"

namespace hdb::mcp {
namespace {

// A picture's Base64 text is written in stretches side by side: the whole
// text is the picture's at every size, stretch boundaries and the padding
// of the last group included.
TEST(CallResponse, WritesAPictureOfAnySizeAsItsBase64Text) {
    constexpr size_t kStretch = 3 * (64 << 10);
    for (const size_t size : {size_t{0}, size_t{1}, size_t{2}, kStretch - 1, kStretch,
                              kStretch + 1, 3 * kStretch + 2, 17 * kStretch + 1}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        }
        const std::string reply =
            call_response(1, CallResult{{Content::image_item(bytes, "image/png")}});
        EXPECT_EQ(reply, R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"image","data":")" +
                             crypto::base64_encode(bytes) +
                             R"(","mimeType":"image/png"}],"isError":false}})");
    }
}

}  // namespace
}  // namespace hdb::mcp
