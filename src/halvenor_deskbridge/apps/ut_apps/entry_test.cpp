#include "apps/entry.h"

#include <gtest/gtest.h>

namespace hdb::apps {
namespace {

TEST(Score, GradesARequestAgainstAName) {
    const struct {
        const char* query;
        const char* name;
        int score;
    } cases[] = {
        {"word", "Word", 100},
        {"Tiếng Việt", "tieng viet", 100},
        {"Đồ họa", "do hoa", 100},
        {"photo shop", "Photoshop", 95},
        {"Visual Studio", "Visual Studio Code", 83},
        {"zalo", "Zalo PC", 84},
        {"a", "a b c d e f g h i j k", 80},  // the length difference counts at most 10
        {"chrome", "Google Chrome", 68},
        {"ch", "Google Chrome", 68},
        {"note", "Notepad++", 69},
        {"zal", "zalo", 69},
        {"zalo", "zal", 0},
        {"w", "wa wb wc wd we wf wg wh wi wj wk wl wm wn wo wp wq wr ws wt wu wv ww wx wy",
         50},  // at most 20 words count
        {"rome", "Google Chrome", 50},
        {"desk", "Helpdesk Pro", 0},  // "help" is in the name only
        {"helpdesk", "Helpdesk Pro", 83},
        {"word", "Uninstall Word", 0},
        {"uninstall word", "Uninstall Word", 100},
        {"zalo", "Zalo Help", 0},
        {"help", "Help", 100},
        {"word", "Microsoft Word", 68},
        {"Microsoft Word", "Word", 0},
        {"ms excel", "Microsoft Excel", 0},
        {"", "Word", 0},
        {"!!!", "Word", 0},
        {"word", "   ", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(score(c.query, c.name), c.score) << c.query << " / " << c.name;
    }
}

TEST(AppEntry, LabelsItsSourceForTheAi) {
    EXPECT_EQ(AppEntry("Zalo", "", "menu Start").where(), "menu Start");
    EXPECT_EQ(AppEntry("Zalo", "", "Store").where(), "menu Start");
    EXPECT_EQ(AppEntry("Zalo", "", "thanh tác vụ").where(), "thanh tác vụ");
    EXPECT_EQ(AppEntry("Zalo", "", "Desktop").where(), "biểu tượng ngoài Desktop");
    EXPECT_EQ(AppEntry("Zalo", "", "saved").where(), "saved");
    EXPECT_EQ(source_rank("menu Start"), 0);
    EXPECT_EQ(source_rank("Store"), 1);
    EXPECT_EQ(source_rank("thanh tác vụ"), 2);
    EXPECT_EQ(source_rank("Desktop"), 3);
    EXPECT_EQ(source_rank("saved"), 9);
    EXPECT_TRUE(AppEntry("a", "b", "c").primary);
}

std::vector<std::string> names_and_sources(const std::vector<AppEntry>& entries) {
    std::vector<std::string> out;
    for (const AppEntry& e : entries) {
        out.push_back(e.name + "@" + e.source);
    }
    return out;
}

TEST(Best, KeepsOneEntryPerNameFromTheBestSource) {
    using V = std::vector<std::string>;
    EXPECT_EQ(names_and_sources(
                  best("zalo", {{"Zalo", "d.lnk", "Desktop"}, {"Zalo", "s.lnk", "menu Start"}})),
              V{"Zalo@menu Start"});
    EXPECT_EQ(names_and_sources(
                  best("zalo", {{"Zalo", "d.lnk", "Desktop"}, {"Zalo!", "s.lnk", "menu Start"}})),
              V{"Zalo!@menu Start"});
    EXPECT_EQ(names_and_sources(best(
                  "zalo", {{"Zalo!", "a.lnk", "menu Start"}, {"Zalo", "b.lnk", "menu Start"}})),
              V{"Zalo@menu Start"});
}

TEST(Best, OrdersByScoreThenSourceThenLengthAndDropsNonMatches) {
    const std::vector<AppEntry> entries = {
        {"Google Chrome", "1", "Desktop"},        // 68
        {"Chrome Canary", "2", "saved"},          // 84
        {"Chrome", "3", "Desktop"},               // 100
        {"Chrome Beta", "4", "Store"},            // 84, better source than "saved"
        {"Uninstall Chrome", "5", "menu Start"},  // junk
        {"Notepad", "6", "menu Start"},           // no match
    };
    const std::vector<AppEntry> input = entries;
    EXPECT_EQ(names_and_sources(best("chrome", entries)),
              (std::vector<std::string>{"Chrome@Desktop", "Chrome Beta@Store",
                                        "Chrome Canary@saved", "Google Chrome@Desktop"}));
    EXPECT_EQ(entries, input);
    EXPECT_TRUE(best("!!!", entries).empty());
    EXPECT_TRUE(best("chrome", {}).empty());
}

TEST(Best, KeepsInputOrderAmongFullTies) {
    const auto found = best("zalo", {{"Zalo", "first", "Desktop"}, {"Zalo", "second", "Desktop"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].target, "first");
}

}  // namespace
}  // namespace hdb::apps
