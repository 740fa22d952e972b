#include "text/trim.h"

#include <gtest/gtest.h>

namespace hdb::text {
namespace {

// Expected values from str.strip() and str.split().
TEST(Trim, RemovesUnicodeWhiteSpaceLikeStrip) {
    EXPECT_EQ(trim(" \t\u00A0\u2003x y\u3000\n"), "x y");
    EXPECT_EQ(trim("\u200Bx\u200B"), "\u200Bx\u200B");  // zero width space is no white space
    EXPECT_EQ(trim("\x1C\x1D\x1E\x1F\u0085"), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("Claude"), "Claude");
    EXPECT_EQ(trim("Ti\u1EBFng Vi\u1EC7t"), "Ti\u1EBFng Vi\u1EC7t");
    // Invalid UTF-8 comes back valid, whatever stands at the ends.
    EXPECT_EQ(trim("a\xFFz"), "a\uFFFDz");
    EXPECT_EQ(trim(" a\xFF "), "a\uFFFD");
}

TEST(Trim, SplitsOnRunsOfWhiteSpace) {
    EXPECT_EQ(split_whitespace("\x1C a \x1F b\xC2\x85"
                               "c  "),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(split_whitespace(" \u2028 ").empty());
    EXPECT_EQ(join(split_whitespace("  Trình   quản\tlý "), " "), "Trình quản lý");
    EXPECT_EQ(join({}, ", "), "");
}

TEST(Trim, LowerCasesUtf8) {
    EXPECT_EQ(to_lower("CHATGPT Đăng KÝ İ"), "chatgpt đăng ký i\u0307");
}

}  // namespace
}  // namespace hdb::text

namespace hdb::text {
namespace {

TEST(LfLineEnds, EveryCrLfAndLoneCrBecomesLf) {
    EXPECT_EQ(lf_line_ends("a\r\nb\rc\nd\r"), "a\nb\nc\nd\n");
    EXPECT_EQ(lf_line_ends("\r\r\n"), "\n\n");
    EXPECT_EQ(lf_line_ends(""), "");
}

}  // namespace
}  // namespace hdb::text
