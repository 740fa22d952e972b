#include "messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crypto/base64.h"

namespace hdb::mcp {
namespace {

// The parts that write_call_response hands on.
std::vector<std::string> parts_of(const json::Value& id, const CallResult& result) {
    std::vector<std::string> parts;
    write_call_response(id, result, [&parts](std::string_view part) { parts.emplace_back(part); });
    return parts;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& part : parts) {
        line += part;
    }
    return line;
}

// A picture's Base64 text is handed on a stretch at a time as it is made:
// the parts joined are the line of the picture's whole text at every size,
// stretch and part boundaries and the padding of the last group included;
// the line ends with its part and only there, and no part is empty.
TEST(CallResponse, WritesAPictureOfAnySizeAsItsBase64Text) {
    constexpr size_t kStretch = 3 * (64 << 10);
    for (const size_t size : {size_t{0}, size_t{1}, size_t{2}, kStretch - 1, kStretch, kStretch + 1,
                              3 * kStretch + 2, 17 * kStretch + 1}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        }
        const auto parts = parts_of(1, CallResult{{Content::image_item(bytes, "image/png")}});
        EXPECT_EQ(joined(parts),
                  R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"image","data":")" +
                      crypto::base64_encode(bytes) +
                      R"(","mimeType":"image/png"}],"isError":false}})"
                      "\n");
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_FALSE(parts[i].empty()) << i;
            EXPECT_EQ(parts[i].find('\n'),
                      i + 1 < parts.size() ? std::string::npos : parts[i].size() - 1)
                << i;
        }
    }
}

// Text around pictures, before and after them, in the order of the items.
TEST(CallResponse, WritesTextsAndPicturesInTheirOrder) {
    const std::string picture(3 * (64 << 10) * 2 + 5, '\x7f');
    const auto parts = parts_of(
        "a",
        CallResult{{Content::text_item("trước \"x\""), Content::image_item(picture, "image/png"),
                    Content::text_item("sau"), Content::image_item("ab", "image/jpeg")},
                   true});
    EXPECT_EQ(joined(parts),
              R"({"jsonrpc":"2.0","id":"a","result":{"content":[)"
              R"({"type":"text","text":"trước \"x\""},{"type":"image","data":")" +
                  crypto::base64_encode(picture) +
                  R"(","mimeType":"image/png"},{"type":"text","text":"sau"},)"
                  R"({"type":"image","data":"YWI=","mimeType":"image/jpeg"}],"isError":true}})"
                  "\n");
    // A short reply is one part.
    EXPECT_EQ(parts_of(2, CallResult::text("ok")).size(), 1u);
}

}  // namespace
}  // namespace hdb::mcp
