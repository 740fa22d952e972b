#include <gtest/gtest.h>

#include "platform/clock.h"
#include "screen/read_screen_text.h"
#include "screen/reading.h"

namespace hdb::server {
namespace {

const ViewKey kKey{"màn hình 1", 1280, 720, 0, 0, 1.5, 1.5};

// `n` rows "row i" at x 100, y 20 i.
std::vector<Item> screen_rows(int n) {
    std::vector<Item> items;
    for (int i = 0; i < n; ++i) {
        items.emplace_back("row " + std::to_string(i), 100.0, 20.0 * i);
    }
    return items;
}

std::vector<std::string> rows_of(const std::vector<Item>& items) {
    std::vector<std::string> rows;
    for (const auto& [t, x, y] : items)
        rows.push_back(row_text(t, x, y));
    return rows;
}

class ChangedRows : public ::testing::Test {
  protected:
    void SetUp() override { reset_reads(); }
    void TearDown() override { reset_reads(); }
    std::optional<std::string> read(const std::vector<Item>& items, const ViewKey& key = kKey) {
        return changed_rows(key, rows_of(items), items);
    }
    platform::ManualClock clock_;
    platform::ScopedClock use_{clock_};
};

TEST_F(ChangedRows, UnchangedWithinAMinute) {
    const auto items = screen_rows(20);
    EXPECT_EQ(read(items), std::nullopt);
    clock_.advance(60);
    EXPECT_EQ(read(items),
              "\nKHÔNG ĐỔI so với lần đọc chữ 60 giây trước (20 dòng, toạ độ giữ "
              "nguyên). Nếu không còn thấy lần đọc đó thì gọi lại với full: true.");
    clock_.advance(60.5);
    EXPECT_EQ(read(items), std::nullopt);  // older than a minute
    EXPECT_EQ(read(items, {"khác", 1280, 720, 0, 0, 1.5, 1.5}), std::nullopt);
    reset_reads();
    EXPECT_EQ(read(screen_rows(11)), std::nullopt);
    EXPECT_EQ(read(screen_rows(11)), std::nullopt);  // too few rows to compare
}

TEST_F(ChangedRows, HalfTheRowsMayChange) {
    struct Case {
        int rows, changed;
        bool compared;
    };
    for (const Case& c :
         {Case{20, 10, true}, Case{20, 11, false}, Case{13, 6, true}, Case{13, 7, false}}) {
        reset_reads();
        auto items = screen_rows(c.rows);
        read(items);
        // Each renamed row counts twice: new, and gone under its old name.
        for (int i = 0; i < c.changed / 2; ++i)
            std::get<0>(items[i]) += " mới";
        if (c.changed % 2)
            items.pop_back();  // one gone row alone
        EXPECT_EQ(read(items).has_value(), c.compared) << c.rows << " rows, " << c.changed;
    }
}

TEST_F(ChangedRows, JitterToleranceAndStoredPositions) {
    auto items = screen_rows(20);
    read(items);
    std::get<1>(items[5]) += 25;
    std::get<2>(items[5]) += 3;
    EXPECT_NE(read(items)->find("KHÔNG ĐỔI"), std::string::npos);
    // Compared with the stored position 100, not the 125 just read.
    std::get<1>(items[5]) = 126;
    std::get<2>(items[5]) = 100;
    EXPECT_EQ(read(items),
              "\nCHỈ GỬI PHẦN ĐỔI so với lần đọc chữ 0 giây trước: 19 dòng khác giữ "
              "nguyên chữ và toạ độ (nếu không còn thấy lần đọc đó thì gọi lại với "
              "full: true).\nMới:\n\"row 5\" (126, 100)\nĐã mất:\n\"row 5\" (100, 100)");
}

TEST_F(ChangedRows, FirstFittingStoredRowWins) {
    auto items = screen_rows(18);
    items.emplace_back("OK", 100.0, 500.0);
    items.emplace_back("OK", 130.0, 500.0);
    read(items);
    items.pop_back();
    items.pop_back();
    items.emplace_back("OK", 120.0, 500.0);
    EXPECT_NE(read(items)->find("Đã mất:\n\"OK\" (130, 500)"), std::string::npos);
}

TEST_F(ChangedRows, GoneRowsListedUpToForty) {
    auto items = screen_rows(145);
    read(items);
    items.resize(100);
    const auto diff = read(items);
    ASSERT_TRUE(diff);
    EXPECT_NE(diff->find("Đã mất:\n\"row 100\" (100, 2000)"), std::string::npos);
    EXPECT_TRUE(diff->ends_with("\"row 139\" (100, 2780)\n... và 5 dòng nữa.")) << *diff;
}

TEST(DropChrome, CaptionLabelsNearTheTopAndRepeats) {
    const std::vector<ocr::Line> lines{
        {"Close", 0, 30, 40, 20},                                  // centre y 40: dropped
        {"Close", 100, 30.5, 40, 20},                              // centre y 40.5: kept
        {"Đóng tệp", 200, 0, 40, 20},                              // more than a caption label
        {"Thu nhỏ", 300, 0, 40, 20},                               // dropped
        {"A", 10, 100, 10, 10},       {"A", 10.2, 100.2, 10, 10},  // same rounded centre: dropped
    };
    std::vector<std::string> kept;
    for (const auto& ln : drop_chrome(lines))
        kept.push_back(ln.text);
    EXPECT_EQ(kept, (std::vector<std::string>{"Close", "Đóng tệp", "A"}));
}

TEST(Row, CentreRoundsHalfToEven) {
    EXPECT_EQ(row_text("a \"b\"", 100.5, 101.5), "\"a \"b\"\" (100, 102)");
}

TEST(WithUiNames, KeepsElementsInsideThePictureWithinOnePixel) {
    const CaptureArea area{100, 100, 200, 100};  // view 100 x 50: half size
    const std::vector<uia::Element> elems{
        {"Inside", "Button", 120, 120, 160, 140},
        {"Overhang", "Button", 98, 160, 140, 180},  // x = -1 view pixel: kept
        {"Crossing", "Button", 96, 160, 140, 180},  // x = -2: dropped
        {"Outside", "Button", 400, 120, 440, 140},  // beyond the capture
    };
    const auto lines = with_ui_names({}, area, 100, 50, elems);
    std::vector<std::string> texts;
    for (const auto& ln : lines)
        texts.push_back(ln.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Inside", "Overhang"}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x, 10);
    EXPECT_EQ(lines[0].w, 20);
    // No elements: the recognised lines as they were, in their order.
    const std::vector<ocr::Line> read{{"b", 0, 20, 5, 5}, {"a", 0, 0, 5, 5}};
    EXPECT_EQ(with_ui_names(read, area, 100, 50, {}), read);
}

}  // namespace
}  // namespace hdb::server
