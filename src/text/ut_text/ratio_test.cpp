#include "text/ratio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "text/utf.h"

namespace hdb::text {
namespace {

TEST(Ratio, EdgeCases) {
    EXPECT_EQ(ratio(U"", U""), 1.0);
    EXPECT_EQ(ratio(U"abc", U""), 0.0);
    EXPECT_EQ(ratio(U"abc", U"abc"), 1.0);
    EXPECT_DOUBLE_EQ(ratio(U"abcd", U"bcde"), 0.75);
}

// Pairs written by gen_ratio_cases.py with difflib's answers, which the
// ratio must give to the last bit.
TEST(Ratio, AgreesWithDifflibOnRandomPairs) {
    std::ifstream in(HDB_TEST_BINARY_DIR "/src/text/ut_text/ratio_cases.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string line;
    std::size_t cases = 0;
    while (std::getline(in, line)) {
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        const std::u32string a = to_u32(line.substr(0, tab1));
        const std::u32string b = to_u32(line.substr(tab1 + 1, tab2 - tab1 - 1));
        const double expected = std::strtod(line.c_str() + tab2 + 1, nullptr);
        EXPECT_EQ(ratio(a, b), expected) << line;
        ++cases;
    }
    EXPECT_GE(cases, 1000u);
}

}  // namespace
}  // namespace hdb::text
