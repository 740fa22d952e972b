// The arithmetic of split screen and the recognition of Claude Desktop's
// executable, with no desktop involved.
#include <gtest/gtest.h>

#include <limits>

#include "layout/split.h"
#include "layout/windows.h"

namespace hdb::layout {
namespace {

const platform::Rect kFullHd{0, 0, 1920, 1040};

TEST(SplitRects, GivesTheAiColumnItsShareOnItsSide) {
    const struct {
        platform::Rect work;
        const char* side;
        double pct;
        int gap;
        SplitPlan plan;
    } cases[] = {
        {kFullHd, "right", 35, 0, {{0, 0, 1248, 1040}, {1248, 0, 672, 1040}}},
        {kFullHd, "left", 35, 0, {{672, 0, 1248, 1040}, {0, 0, 672, 1040}}},
        {kFullHd, "Left", 35, 0, {{0, 0, 1248, 1040}, {1248, 0, 672, 1040}}},
        {kFullHd, "", 35, 0, {{0, 0, 1248, 1040}, {1248, 0, 672, 1040}}},
        {{0, 0, 1000, 800}, "right", 10, 0, {{0, 0, 800, 800}, {800, 0, 200, 800}}},
        {{0, 0, 1000, 800}, "right", 80, 0, {{0, 0, 500, 800}, {500, 0, 500, 800}}},
        {{0, 0, 1000, 800}, "right", 33.9, 0, {{0, 0, 670, 800}, {670, 0, 330, 800}}},
        {{0, 0, 1350, 800}, "right", 35, 0, {{0, 0, 878, 800}, {878, 0, 472, 800}}},  // 472.5
        {{0, 0, 1370, 800}, "right", 35, 0, {{0, 0, 890, 800}, {890, 0, 480, 800}}},  // 479.5
        {{0, 0, 1000, 800}, "right", 30, 10, {{0, 0, 690, 800}, {700, 0, 300, 800}}},
        {{0, 0, 1000, 800}, "left", 30, 10, {{310, 0, 690, 800}, {0, 0, 300, 800}}},
        {{1920, 40, 3840, 1080}, "right", 50, 0, {{1920, 40, 960, 1040}, {2880, 40, 960, 1040}}},
        {{0, 0, 1000, 800},
         "right",
         std::numeric_limits<double>::quiet_NaN(),
         0,
         {{0, 0, 650, 800}, {650, 0, 350, 800}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split_rects(c.work, c.side, c.pct, c.gap), c.plan)
            << c.side << " " << c.pct << " " << c.work.width();
    }
}

TEST(FitMinWidth, WidensTheAiColumnToWhatTheWindowTook) {
    const SplitPlan right = split_rects(kFullHd, "right");
    const SplitPlan left = split_rects(kFullHd, "left");
    EXPECT_EQ(fit_min_width(kFullHd, "right", right.app, right.ai, 674), right);
    EXPECT_EQ(fit_min_width(kFullHd, "right", right.app, right.ai, 500), right);
    EXPECT_EQ(fit_min_width(kFullHd, "right", right.app, right.ai, 675),
              (SplitPlan{{0, 0, 1245, 1040}, {1245, 0, 675, 1040}}));
    EXPECT_EQ(fit_min_width(kFullHd, "left", left.app, left.ai, 675),
              (SplitPlan{{675, 0, 1245, 1040}, {0, 0, 675, 1040}}));

    const platform::Rect narrow{0, 0, 1000, 800};
    const SplitPlan small = split_rects(narrow, "right");
    EXPECT_EQ(fit_min_width(narrow, "right", small.app, small.ai, 700),
              (SplitPlan{{0, 0, 400, 800}, {400, 0, 600, 800}}));

    const platform::Rect second{1920, 0, 3840, 1040};
    const SplitPlan there = split_rects(second, "right");
    EXPECT_EQ(fit_min_width(second, "right", there.app, there.ai, 675).ai.x, 3165);

    // A plan with a gap is cut anew without one.
    const SplitPlan gapped = split_rects(narrow, "right", 30, 10);
    EXPECT_EQ(fit_min_width(narrow, "right", gapped.app, gapped.ai, 350),
              (SplitPlan{{0, 0, 650, 800}, {650, 0, 350, 800}}));
}

TEST(ClaudePath, RecognisesTheInstallationFolders) {
    const struct {
        const char* path;
        bool claude;
    } cases[] = {
        {"C:\\Users\\u\\AppData\\Local\\AnthropicClaude\\app-1.0.0\\claude.exe", true},
        {"C:\\Users\\u\\AppData\\Local\\Programs\\Claude\\Claude.exe", true},
        {"C:\\Program Files\\WindowsApps\\Claude_1.0.0.0_x64__abc\\app\\claude.exe", true},
        {"C:\\Program Files\\WindowsApps\\AnthropicPBC.Claude_1\\claude.exe", true},
        {"c:\\users\\u\\appdata\\local\\anthropicclaude\\CLAUDE.EXE", true},
        {"C:\\Tools\\claude.exe", false},
        {"C:\\Users\\u\\AppData\\Local\\AnthropicClaude\\update.exe", false},
        {"C:\\Users\\u\\AppData\\Local\\Programs\\Claude Beta\\claude.exe", false},
        {"C:\\Program Files\\WindowsApps\\Other_1\\Claude\\claude.exe", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_claude_path(c.path), c.claude) << c.path;
        EXPECT_EQ(win_is_claude(0, std::string_view(c.path)), c.claude) << c.path;
    }
}

TEST(Windows, AHandleThatNamesNoWindowGivesEmptyValues) {
    const WindowHandle none = 0x7FFF0123;
    EXPECT_EQ(win_exe(none), "");
    EXPECT_EQ(win_pid(none), 0u);
    EXPECT_EQ(win_title(none), "");
    EXPECT_EQ(win_rect(none), (platform::Rect{}));
    EXPECT_FALSE(win_cloaked(none));
    EXPECT_FALSE(win_is_claude(none));
}

TEST(WorkWindow, RecordKeepsItsKeysInOrder) {
    const json::Object record = to_record({10, 20, 51, 52, "Sổ tay"});
    ASSERT_EQ(record.members.size(), 5u);
    const char* keys[] = {"left", "top", "width", "height", "title"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(record.members[i].first, keys[i]);
    }
    EXPECT_EQ(record.members[2].second.as_int(), 51);
    EXPECT_EQ(record.members[4].second.as_string(), "Sổ tay");
}

}  // namespace
}  // namespace hdb::layout
