#include "platform/digest.h"

#include <gtest/gtest.h>

#include "platform/random.h"

namespace hdb::platform {
namespace {

struct Vector {
    std::string message;
    const char* sha1;
    const char* sha256;
};

TEST(Digest, MatchesTheStandardVectors) {
    const Vector vectors[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.message.substr(0, 20));
        EXPECT_EQ(to_hex(sha1(v.message)), v.sha1);
        EXPECT_EQ(to_hex(sha256(v.message)), v.sha256);
    }
}

TEST(Digest, ReturnsRawBytes) {
    EXPECT_EQ(sha1("abc").size(), 20u);
    EXPECT_EQ(sha256("abc").size(), 32u);
    EXPECT_EQ(to_hex(std::string("\x00\x0f\xf0\xff", 4)), "000ff0ff");
}

TEST(SecureRandom, FillsDifferentBytesEachTime) {
    unsigned char first[32] = {};
    unsigned char second[32] = {};
    ASSERT_TRUE(secure_random(first, sizeof first));
    ASSERT_TRUE(secure_random(second, sizeof second));
    EXPECT_NE(std::string_view(reinterpret_cast<char*>(first), 32),
              std::string_view(reinterpret_cast<char*>(second), 32));
    EXPECT_NE(std::string_view(reinterpret_cast<char*>(first), 32), std::string(32, '\0'));
    EXPECT_TRUE(secure_random(first, 0));
}

}  // namespace
}  // namespace hdb::platform
