#include <gtest/gtest.h>

#include "screen/find_text.h"
#include "screen/reading.h"
#include "uia/similar.h"

namespace hdb::server {
namespace {

ocr::Line line_of(std::vector<ocr::Box> words) {
    return ocr::line_from_words(words);
}

TEST(TextPoint, FindsTheWordsThatHoldTheTarget) {
    const auto ln =
        line_of({{"Tệp", 10, 10, 30, 10}, {"Mở", 50, 12, 20, 10}, {"Lưu:", 80, 10, 40, 10}});
    struct Case {
        std::string target;
        double x, y;
    } cases[] = {
        {"tep", 25, 15},     // a whole word
        {"mo luu", 85, 16},  // two words: the union of their boxes
        {"luu", 95, 15},     // three of four characters: the first three quarters
        {"u:", 110, 15},     // inside a word, after its start
    };
    for (const auto& c : cases) {
        const auto [x, y] = text_point(ln, c.target);
        EXPECT_DOUBLE_EQ(x, c.x) << c.target;
        EXPECT_DOUBLE_EQ(y, c.y) << c.target;
    }
}

TEST(TextPoint, WithoutMatchingWordsEstimatesByCharacterOffset) {
    // A line named by UI Automation: one word box whose key does not split.
    ocr::Line ln("Mở tệp mới", 0, 0, 100, 20);
    const auto [x, y] = text_point(ln, "tep");
    EXPECT_DOUBLE_EQ(x, 100 * (3 + 1.5) / 10);
    EXPECT_DOUBLE_EQ(y, 10);
    ocr::Line other("abc", 0, 0, 30, 20);
    EXPECT_EQ(text_point(other, "zz"), std::make_pair(15.0, 10.0));
}

TEST(CloseMatches, BestFirstAtMostEight) {
    EXPECT_EQ(close_matches_hint({"Lưu", "Lưu tệp", "Mở"}, "Lưu tệp mới"),
              "Chữ gần giống: \"Lưu tệp\"; \"Lưu\"");
    EXPECT_EQ(close_matches_hint({"zzz"}, "abc"),
              "Không có chữ nào gần giống. Hãy dùng read_screen_text hoặc screenshot để xem màn "
              "hình.");
    const std::vector<std::string> many(12, "abcd");
    const std::string hint = close_matches_hint(many, "abcd");
    size_t quotes = 0;
    for (char c : hint)
        quotes += c == '"';
    EXPECT_EQ(quotes, 16u);
    // Equal ratios: the text that sorts later comes first.
    EXPECT_EQ(close_matches_hint({"ab", "ac"}, "a"), "Chữ gần giống: \"ac\"; \"ab\"");
}

TEST(Norm, FoldsCaseAccentsAndBlanks) {
    EXPECT_EQ(uia::label_key("Đà Nẵng"), "da nang");
    EXPECT_EQ(uia::label_key("ĐƯỜNG"), "duong");
    EXPECT_EQ(uia::label_key(" a\t \u00a0b "), "a b");
}

}  // namespace
}  // namespace hdb::server
