#include <gtest/gtest.h>

#include "uia/merge.h"

namespace hdb::uia {
namespace {

using ocr::Box;
using ocr::Line;
using ocr::line_from_words;

Line element_line(const Box& e) {
    return Line(e.text, e.x, e.y, e.w, e.h, {e});
}

std::vector<std::string> texts(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        out.push_back(l.text);
    }
    return out;
}

TEST(Merge, EmptyInputs) {
    EXPECT_TRUE(merge({}, {}).empty());
    const Line a = line_from_words({Box("Hello", 10, 40, 50, 14)});
    const Line repeat = line_from_words({Box("hello", 12, 41, 50, 14)});
    const Line top = line_from_words({Box("Top", 100, 5, 30, 14)});
    EXPECT_EQ(merge({a, repeat, top}, {}), (std::vector<Line>{top, a}));
    const Box e("OK", 10, 10, 30, 20);
    EXPECT_EQ(merge({}, {e, Box("   ", 0, 0, 10, 10)}), (std::vector<Line>{element_line(e)}));
}

TEST(Merge, ElementTextReplacesRecognisedWords) {
    const Line two = line_from_words({Box("Luu", 10, 10, 30, 14), Box("tep", 45, 10, 25, 14)});
    const auto out = merge({two}, {Box("Lưu tệp", 9, 9, 62, 16)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], Line("Lưu tệp", 10, 10, 60, 14,
                           {Box("Lưu", 10, 10, 30, 14), Box("tệp", 45, 10, 25, 14)}));

    const Line one = line_from_words({Box("Luutep", 10, 10, 60, 14)});
    const auto joined = merge({one}, {Box("Lưu tệp", 9, 9, 62, 16)});
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0], Line("Lưu tệp", 10, 10, 60, 14, {Box("Lưu tệp", 10, 10, 60, 14)}));
}

TEST(Merge, DissimilarElementLeavesTheLineAndStaysOut) {
    const Line l = line_from_words({Box("Open", 10, 10, 60, 14)});
    const auto out = merge({l}, {Box("Zzzq", 12, 10, 30, 14)});
    EXPECT_EQ(out, (std::vector<Line>{l}));
}

TEST(Merge, MenuBarBecomesOneLinePerElement) {
    const Line bar = line_from_words(
        {Box("File", 10, 5, 30, 14), Box("Edit", 50, 5, 30, 14), Box("View", 90, 5, 30, 14)});
    const std::vector<Box> elems = {Box("View", 88, 3, 34, 18), Box("File", 8, 3, 34, 18),
                                    Box("Edit", 48, 3, 34, 18)};
    EXPECT_EQ(texts(merge({bar}, elems)), (std::vector<std::string>{"File", "Edit", "View"}));
}

TEST(Merge, ElementAsWideAsTheLineTakesNoPartInTheJoinedTest) {
    const Line l = line_from_words({Box("Save", 10, 10, 30, 14), Box("all", 45, 10, 25, 14)});
    const Box all("all", 45, 10, 25, 14);
    // Narrower than 0.95 of the line: the two elements replace it.
    EXPECT_EQ(texts(merge({l}, {Box("Save", 10, 10, 56, 14), all})),
              (std::vector<std::string>{"Save", "all"}));
    // As wide as that: only the single-element step applies, and the most
    // similar element gives the line its text over the line's rectangle.
    const auto out = merge({l}, {Box("Save", 10, 10, 57, 14), all});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], Line("Save", 10, 10, 60, 14, {Box("Save", 10, 10, 60, 14)}));
}

TEST(Merge, MissedLabelsBecomeLinesUnlessTooTallOrCovered) {
    const Line l = line_from_words({Box("Name", 10, 10, 60, 14)});
    const Box clear80("Panel", 300, 300, 100, 80);
    const Box clear81("Pane", 500, 300, 100, 81);
    const Box on_line("Badge", 40, 10, 30, 14);  // on the line, but not like it
    const Box small("Hint", 200, 100, 20, 10);
    const Box over_small("Hint2", 195, 98, 30, 14);  // covers most of "Hint"
    const auto out = merge({l}, {clear80, clear81, on_line, small, over_small});
    EXPECT_EQ(texts(out), (std::vector<std::string>{"Name", "Hint", "Panel"}));
}

TEST(Merge, RepeatedLinesAfterTakingTheSameElement) {
    const Line a = line_from_words({Box("Luu", 10, 10, 40, 14)});
    const Line b = line_from_words({Box("Lu", 12, 12, 40, 14)});
    const auto out = merge({a, b}, {Box("Lưu", 10, 10, 42, 16)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].y, 10);
}

TEST(DedupLines, SameKeyWithinTheTolerance) {
    const Line a("Lưu", 0, 0, 40, 20);
    const Line near("LUU", 30, 10, 40, 20);
    const Line far_below("luu", 0, 100, 40, 20);
    const Line blank("", 0, 0, 40, 20);
    EXPECT_EQ(dedup_lines({a, near, far_below, blank, blank}),
              (std::vector<Line>{a, far_below, blank, blank}));
}

TEST(Merge, ReadingOrderBreaksHalvesToEven) {
    // cy / 12 = 2.5 falls in row 2, 3.5 in row 4: the line at cy 42 follows
    // the one at cy 30 even though it stands further left.
    const Line row2("row2", 100, 29, 20, 2);
    const Line row4("row4", 0, 41, 20, 2);
    const Line row3("row3", 50, 40.9, 20, 2);
    EXPECT_EQ(texts(merge({row4, row3, row2}, {})),
              (std::vector<std::string>{"row2", "row3", "row4"}));
}

}  // namespace
}  // namespace hdb::uia
