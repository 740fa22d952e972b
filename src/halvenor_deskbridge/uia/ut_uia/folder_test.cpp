#include <gtest/gtest.h>

#include "uia/readers.h"

namespace hdb::uia {
namespace {

TEST(RealPath, DriveOrUncOnly) {
    for (const char* yes : {"C:\\Docs", "d:", "Đ:\\x", "\\\\server\\share"}) {
        EXPECT_TRUE(is_real_path(yes)) << yes;
    }
    for (const char* no : {"", "C", "1:\\x", "Downloads", "\\server", "::{20D04FE0}"}) {
        EXPECT_FALSE(is_real_path(no)) << no;
    }
}

TEST(PickTab, TheTabTheTitleNames) {
    const std::vector<Tab> two = {{"Downloads", "C:\\Users\\an\\Downloads"},
                                  {"Music", "C:\\Users\\an\\Music"}};
    EXPECT_EQ(pick_tab(two, "Music - File Explorer"), "C:\\Users\\an\\Music");
    EXPECT_EQ(pick_tab(two, "  MUSIC - file explorer "), "C:\\Users\\an\\Music");
    EXPECT_EQ(pick_tab(two, "Music - Trình khám phá tệp"), "C:\\Users\\an\\Music");
    EXPECT_EQ(pick_tab(two, "Music - Explorer - File Explorer"), "C:\\Users\\an\\Music");
    EXPECT_EQ(pick_tab(two, "Pictures - File Explorer"), std::nullopt);
    EXPECT_EQ(
        pick_tab({{"Downloads", "C:\\a"}, {"Downloads", "D:\\b"}}, "Downloads - File Explorer"),
        std::nullopt);
    EXPECT_EQ(pick_tab({}, "Music"), std::nullopt);
}

TEST(PickTab, ASingleTabWhateverTheTitle) {
    EXPECT_EQ(pick_tab({{"Downloads", "C:\\Users\\an\\Downloads"}}, "Something else"),
              "C:\\Users\\an\\Downloads");
    EXPECT_EQ(pick_tab({{"This PC", "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"}}, "This PC"), "");
    EXPECT_EQ(pick_tab({{"Odd", "1:\\x"}}, "Odd"), "");
}

}  // namespace
}  // namespace hdb::uia
