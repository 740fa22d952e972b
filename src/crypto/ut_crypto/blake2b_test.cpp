#include "crypto/blake2b.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace hdb::crypto {
namespace {

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Bytes 0, 1, 2, ... 250, 0, 1, ...: crosses block edges without repeating.
std::string sequence(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>(i % 251);
    }
    return s;
}

std::string key_0_to_63() {
    std::string key;
    for (int i = 0; i < 64; ++i) {
        key += static_cast<char>(i);
    }
    return key;
}

struct Case {
    std::string input;
    size_t digest_size;
    std::string key;
    const char* expected_hex;  // from Python's hashlib.blake2b
};

std::vector<Case> cases() {
    return {
        // RFC 7693 Appendix A.
        {"abc", 64, "",
         "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5"
         "de4533cc9518d38aa8dbf1925ab92386edd4009923"},
        {"abc", 1, "", "6b"},
        {"abc", 8, "", "d8bb14d833d59559"},
        {"abc", 16, "", "cf4ab791c62b8d2b2109c90275287816"},
        {"abc", 20, "", "384264f676f39536840523f284921cdc68b6846b"},
        {"abc", 32, "", "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319"},
        {"", 64, "",
         "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444"
         "934eb04b903a685b1448b755d56f701afe9be2ce"},
        {"", 32, "", "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8"},
        {"", 64, "key",
         "5b3cfd8f422b490b764b55eceb330b500c79cbefa9a928ad00202b8b3c5dd778a81122570434a2e3b8bfd028"
         "d105dfefd0a9576e88ed66de742ca9fbb5f8d2b6"},
        {"", 64, key_0_to_63(),
         "10ebb67700b1868efb4417987acf4690ae9d972fb7a590c2f02871799aaa4786b5e996e8f0f4eb981fc214b0"
         "05f42d2ff4233499391653df7aefcbc13fc51568"},
        {sequence(127), 64, "",
         "b6292669ccd38d5f01caae96ba272c76a879a45743afa0725d83b9ebb26665b731f1848c52f11972b6644f55"
         "4c064fa90780dbbbf3a89d4fc31f67df3e5857ef"},
        {sequence(128), 64, "",
         "2319e3789c47e2daa5fe807f61bec2a1a6537fa03f19ff32e87eecbfd64b7e0e8ccff439ac333b040f19b0c4"
         "ddd11a61e24ac1fe0f10a039806c5dcc0da3d115"},
        {sequence(129), 64, "",
         "f59711d44a031d5f97a9413c065d1e614c417ede998590325f49bad2fd444d3e4418be19aec4e11449ac1a57"
         "207898bc57d76a1bcf3566292c20c683a5c4648f"},
        {sequence(128), 32, "secret",
         "1b69aaaca816a07e9bee17085d668641adfe8ca5b2e89024a36f741e8ba39d5b"},
        {sequence(129), 16, key_0_to_63(), "a4f9597aae5d4f336fec8972e52a819c"},
        {sequence(1000000), 64, "",
         "0fc0f49b5886b793067c8d54d2dc87a04905e94b0bbc714ed973bdcb2160ebc9655229ab2d977ca5751d558c"
         "7fa5508b0d30f548bf959f499174dec615d4915d"},
        {sequence(1000000), 16, "", "f7d8c61d8bb14ca7ec257019ad3e2096"},
        {sequence(1000000), 32, std::string(64, 'k'),
         "f12f524e4f912255d86fcd1530d8f3efaf888342ebc409366385838cb9607477"},
    };
}

TEST(Blake2b, OneShotMatchesReferenceDigests) {
    for (const Case& c : cases()) {
        SCOPED_TRACE("size " + std::to_string(c.input.size()) + ", digest " +
                     std::to_string(c.digest_size) + ", key " + std::to_string(c.key.size()));
        EXPECT_EQ(hex(blake2b(c.input, c.digest_size, c.key)), c.expected_hex);
    }
}

// Pieces of every size that straddle the 128-byte blocks give the same digest.
TEST(Blake2b, IncrementalUpdatesMatchOneShot) {
    for (const Case& c : cases()) {
        for (size_t piece : {1u, 7u, 127u, 128u, 129u, 4096u}) {
            SCOPED_TRACE("size " + std::to_string(c.input.size()) + ", piece " +
                         std::to_string(piece));
            Blake2b hash(c.digest_size, c.key);
            for (size_t pos = 0; pos < c.input.size(); pos += piece) {
                hash.update(std::string_view(c.input).substr(pos, piece));
            }
            EXPECT_EQ(hex(hash.finish()), c.expected_hex);
        }
    }
}

TEST(Blake2b, ByteSpanInputMatchesText) {
    const std::vector<std::uint8_t> pixels = {'a', 'b', 'c'};
    EXPECT_EQ(blake2b(pixels, 16), blake2b(std::string_view("abc"), 16));
}

TEST(Blake2b, RefusesBadSizes) {
    EXPECT_THROW(Blake2b(0), std::invalid_argument);
    EXPECT_THROW(Blake2b(65), std::invalid_argument);
    EXPECT_THROW(Blake2b(32, std::string(65, 'k')), std::invalid_argument);
}

}  // namespace
}  // namespace hdb::crypto
