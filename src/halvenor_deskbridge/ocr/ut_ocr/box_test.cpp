#include <gtest/gtest.h>

#include <stdexcept>

#include "ocr/box.h"

namespace hdb::ocr {
namespace {

Line line_of(std::vector<Box> words, std::string text = "engine text") {
    return line_from_words(words, std::move(text));
}

TEST(Box, CentresFollowTheFields) {
    Box b("a", 10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(b.cx(), 25.0);
    EXPECT_DOUBLE_EQ(b.cy(), 40.0);
    b.x = 0;
    EXPECT_DOUBLE_EQ(b.cx(), 15.0);
}

TEST(Line, LinesWithoutWordsShareNoList) {
    Line a("a", 0, 0, 1, 1);
    Line b("b", 0, 0, 1, 1);
    a.words.push_back(Box("w", 0, 0, 1, 1));
    EXPECT_TRUE(b.words.empty());
}

TEST(LineFromWords, UnionRectangleAndText) {
    const std::vector<Box> words = {Box("Lưu", 10, 5, 20, 10), Box("tệp", 40, 2, 15, 16)};
    const Line joined = line_from_words(words);
    EXPECT_EQ(joined.text, "Lưu tệp");
    EXPECT_EQ(joined, Line("Lưu tệp", 10, 2, 45, 16, words));
    EXPECT_EQ(line_from_words(words, "").text, "");  // a given text, even empty, is kept
    const Line one = line_from_words({Box("OK", 1, 2, 3, 4)});
    EXPECT_EQ(one, Line("OK", 1, 2, 3, 4, {Box("OK", 1, 2, 3, 4)}));
    EXPECT_THROW(line_from_words({}), std::invalid_argument);
}

struct SplitCase {
    const char* name;
    std::vector<Box> words;
    std::vector<std::string> texts;  // of the lines that come out
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, CutsOnlyWideGaps) {
    const auto& c = GetParam();
    const auto out = split_lines({line_of(c.words)});
    std::vector<std::string> texts;
    for (const auto& l : out) {
        texts.push_back(l.text);
    }
    EXPECT_EQ(texts, c.texts);
}

// Heights 10 and 20: the taller one is the reference, the limit 16.
INSTANTIATE_TEST_SUITE_P(
    Gaps, SplitLines,
    testing::Values(
        SplitCase{
            "gap_at_limit", {Box("a", 0, 0, 10, 10), Box("b", 26, 0, 10, 20)}, {"engine text"}},
        SplitCase{
            "gap_over_limit", {Box("a", 0, 0, 10, 10), Box("b", 26.5, 0, 10, 20)}, {"a", "b"}},
        // Heights 12, 30, 15: the middle one, 15, gives 12.
        SplitCase{"middle_height",
                  {Box("a", 0, 0, 10, 12), Box("b", 22, 0, 10, 30), Box("c", 44.5, 0, 10, 15)},
                  {"a b", "c"}},
        // 0.8 x 5 lies below the floor of 6.
        SplitCase{"floor",
                  {Box("a", 0, 0, 10, 5), Box("b", 16, 0, 10, 5), Box("c", 32.1, 0, 5, 5)},
                  {"a b", "c"}},
        SplitCase{
            "right_to_left", {Box("a", 100, 0, 10, 5), Box("b", 0, 0, 10, 5)}, {"engine text"}},
        SplitCase{"overlapping", {Box("a", 0, 0, 30, 5), Box("b", 10, 0, 10, 5)}, {"engine text"}}),
    [](const auto& info) { return info.param.name; });

TEST(SplitLines, PiecesStandInPlaceOfTheirLine) {
    const Line before("first", 0, 0, 5, 5);
    const Line cut =
        line_of({Box("a", 0, 50, 10, 10), Box("b", 40, 50, 10, 12), Box("c", 80, 52, 5, 8)});
    const Line single("one", 0, 90, 5, 5, {Box("one", 0, 90, 5, 5)});
    const auto out = split_lines({before, cut, single});
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], before);  // no words: unchanged
    EXPECT_EQ(out[1], Line("a", 0, 50, 10, 10, {Box("a", 0, 50, 10, 10)}));
    EXPECT_EQ(out[2], Line("b", 40, 50, 10, 12, {Box("b", 40, 50, 10, 12)}));
    EXPECT_EQ(out[3], Line("c", 80, 52, 5, 8, {Box("c", 80, 52, 5, 8)}));
    EXPECT_EQ(out[4], single);
}

TEST(ReadingOrder, RowBandsRoundHalfToEven) {
    // cy 18 and 30 share band 2 (1.5 and 2.5 go to 2), 42 is band 4, 17.9 band 1.
    std::vector<Line> lines = {Line("c42", 0, 41, 5, 2),    Line("b30", 10, 29, 5, 2),
                               Line("a18", 50, 17, 5, 2),   Line("z17.9", 90, 16.9, 5, 2),
                               Line("same1", 20, 29, 5, 2), Line("same2", 20, 29, 5, 2)};
    sort_reading_order(lines);
    std::vector<std::string> order;
    for (const auto& l : lines) {
        order.push_back(l.text);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"z17.9", "b30", "same1", "same2", "a18", "c42"}));
}

}  // namespace
}  // namespace hdb::ocr
