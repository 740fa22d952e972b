#include <gtest/gtest.h>

#include "uia/similar.h"

namespace hdb::uia {
namespace {

using ocr::Box;

TEST(Norm, KeepsPunctuationAndDropsAccents) {
    EXPECT_EQ(label_key("  Đường   dẫn\tTệp "), "duong dan tep");
    EXPECT_EQ(label_key("Lưu..."), "luu...");
    EXPECT_EQ(label_key("Mục 2: Xoá (F8)"), "muc 2: xoa (f8)");
    EXPECT_EQ(label_key(""), "");
    EXPECT_EQ(label_key(" \t\n "), "");
}

TEST(Norm, SameKeyAsFoldingTheWholeText) {
    EXPECT_EQ(label_key("ΟΔΟΣ ΣΑΣ"), "οδος σας");  // final sigma by its neighbours
    EXPECT_EQ(label_key("İstanbul"), "istanbul");
    EXPECT_EQ(label_key("e\u0301\u0323x"), "ex");
    EXPECT_EQ(label_key("中文 Đ"), "中文 d");
    EXPECT_EQ(label_key("a\u3000b"), "a b");
    EXPECT_EQ(label_key("\u0915\u093f"), "\u0915\u093f");  // a spacing vowel sign stays
}

struct SimilarCase {
    const char* a;
    const char* b;
    double ratio;
};

class Similar : public testing::TestWithParam<SimilarCase> {};

TEST_P(Similar, RatioOfTheKeys) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(similar(c.a, c.b), c.ratio) << c.a << " / " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Labels, Similar,
                         testing::Values(SimilarCase{"", "", 1.0}, SimilarCase{"abc", "", 0.0},
                                         SimilarCase{"", "abc", 0.0}, SimilarCase{"Mở", "mo", 1.0},
                                         SimilarCase{"abcd", "bcde", 0.75},
                                         SimilarCase{"Lưu tệp", "Luu tep", 1.0},
                                         SimilarCase{"File Edit View", "File Edit", 18.0 / 23}));

TEST(Similar, PopularCharactersOfALongSecondTextOnlyExtendABlock) {
    // 200 'a's make 'a' popular in the second text: no block is seeded with
    // it; the empty block at the start grows over equal characters only
    // while they run from the start.
    const std::string many(200, 'a');
    EXPECT_DOUBLE_EQ(similar("a", many), 2.0 / 201);
    EXPECT_DOUBLE_EQ(similar("b" + many, "c" + many), 0.0);
}

TEST(Rectangles, IntersectionAndArea) {
    const Box a("", 0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(overlap_area(a, Box("", 10, 0, 5, 5)), 0.0);  // touching edges
    EXPECT_DOUBLE_EQ(overlap_area(a, a), 100.0);
    EXPECT_DOUBLE_EQ(overlap_area(a, Box("", 5, 5, 10, 10)), 25.0);
    EXPECT_DOUBLE_EQ(overlap_area(a, Box("", 50, 50, 1, 1)), 0.0);
    EXPECT_DOUBLE_EQ(box_area(Box("", 0, 0, 0, 30)), 1.0);
    EXPECT_DOUBLE_EQ(box_area(Box("", 0, 0, 4, 5)), 20.0);
}

TEST(Dedupe, SmallerOfTwoEqualLabelsOverOnePlaceSurvives) {
    const Box big("OK", 0, 0, 40, 20);
    const Box small("OK", 0, 0, 20, 10);
    EXPECT_EQ(dedupe({big, small}), (std::vector<Box>{small}));
    const Box other_case("Ok", 0, 0, 40, 20);
    EXPECT_EQ(dedupe({other_case, small}), (std::vector<Box>{small, other_case}));
    const Box first("OK", 0, 0, 20, 10);
    const Box second("OK", 1, 0, 20, 10);
    const auto one = dedupe({first, second});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], first);
    const Box apart("OK", 100, 0, 20, 10);
    EXPECT_EQ(dedupe({apart, small}), (std::vector<Box>{apart, small}));
}

}  // namespace
}  // namespace hdb::uia
