// Window queries, the work window and split screen on the simulated desktop.
#include <gtest/gtest.h>

#include "layout/split.h"
#include "layout/windows.h"
#include "own_data_folder.h"
#include "settings/settings.h"
#include "sim/journal.h"
#include "sim/scene.h"

namespace hdb::layout {
namespace {

using platform::Rect;
using Handles = std::vector<WindowHandle>;

constexpr const char* kClaude =
    R"(C:\\Users\\an\\AppData\\Local\\AnthropicClaude\\app-1.2.3\\claude.exe)";

// One window of a scene: the fields the tests vary, the rest plain.
std::string window(int handle, const std::string& title, const std::string& image,
                   const std::string& rect, const std::string& extra = "") {
    return "{\"handle\": " + std::to_string(handle) + ", \"title\": \"" + title +
           "\", \"pid\": " + std::to_string(handle + 1) + ", \"image\": \"" + image +
           "\", \"rect\": " + rect + (extra.empty() ? "" : ", " + extra) + "}";
}

void load(const std::vector<std::string>& windows, int foreground,
          const std::string& monitors = R"([{"bounds": [0, 0, 1920, 1080],
                                              "work": [0, 0, 1920, 1040], "primary": true}])") {
    std::string list;
    for (const std::string& w : windows) {
        list += (list.empty() ? "" : ",") + w;
    }
    std::string error;
    ASSERT_TRUE(sim::load_scene_text("{\"monitors\": " + monitors + ", \"windows\": [" + list +
                                         "], \"foreground\": " + std::to_string(foreground) +
                                         ", \"self\": {\"pid\": 7}}",
                                     &error))
        << error;
    sim::clear_journal();
}

class SimDesktop : public test::OwnDataFolder {
  protected:
    void TearDown() override { sim::reset_scene(); }
};

TEST_F(SimDesktop, ListsOnlyRealApplicationWindowsFrontToBack) {
    load({window(10, "Big enough", "C:\\\\a.exe", "[0, 0, 200, 150]"),
          window(20, "Too narrow", "C:\\\\a.exe", "[0, 0, 199, 400]"),
          window(30, "Too low", "C:\\\\a.exe", "[0, 0, 400, 149]"),
          window(40, "Minimised", "C:\\\\a.exe", "[0, 0, 800, 600]", R"("state": "minimized")"),
          window(50, "   ", "C:\\\\a.exe", "[0, 0, 800, 600]"),
          window(60, "Tool", "C:\\\\a.exe", "[0, 0, 800, 600]", R"("tool_window": true)"),
          window(70, "Owned", "C:\\\\a.exe", "[0, 0, 800, 600]", R"("owner": 10)"),
          window(80, "Elsewhere", "C:\\\\a.exe", "[0, 0, 800, 600]", R"("cloaked": true)"),
          window(90, "Hidden", "C:\\\\a.exe", "[0, 0, 800, 600]", R"("visible": false)"),
          window(100, "Maximised", "C:\\\\a.exe", "[0, 0, 300, 300]", R"("state": "maximized")")},
         10);
    EXPECT_EQ(win_top_windows(), (Handles{10, 100}));
    EXPECT_TRUE(win_cloaked(80));
    EXPECT_FALSE(win_cloaked(10));
    EXPECT_EQ(win_exe(10), "C:\\a.exe");
    EXPECT_EQ(win_pid(10), 11u);
    EXPECT_EQ(win_rect(100), (Rect{0, 0, 1920, 1040}));
    EXPECT_GE(sim::scene().dpi_awareness_requests, 1);
    EXPECT_LE(sim::scene().dpi_awareness_requests, 1);
}

TEST_F(SimDesktop, SkipsOwnWindowsTheDesktopAndClaude) {
    load({window(10, "Program Manager", "C:\\\\Windows\\\\explorer.exe", "[0, 0, 800, 600]"),
          window(20, "", "C:\\\\Windows\\\\EXPLORER.EXE", "[0, 0, 800, 600]"),
          window(30, "Downloads", "C:\\\\Windows\\\\explorer.exe", "[0, 0, 800, 600]"),
          window(40, "Panel", "C:\\\\Apps\\\\HalvenorDeskbridge.exe", "[0, 0, 800, 600]"),
          window(50, "Server", "C:\\\\Apps\\\\halvenordeskbridge-server.EXE", "[0, 0, 800, 600]"),
          window(60, "Claude", kClaude, "[0, 0, 800, 600]"),
          window(70, "No path", "", "[0, 0, 800, 600]"),
          R"({"handle": 80, "title": "Mine", "pid": 7, "rect": [0, 0, 800, 600]})"},
         10);
    const struct {
        WindowHandle hwnd;
        bool skip;
    } cases[] = {{10, true}, {20, true}, {30, false}, {40, true},
                 {50, true}, {60, true}, {70, false}, {80, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(win_skip(c.hwnd), c.skip) << c.hwnd;
    }
    EXPECT_TRUE(win_is_claude(60));
    EXPECT_FALSE(win_is_claude(70));
}

TEST_F(SimDesktop, TheForegroundWindowIsTheWorkWindowWhateverItsSize) {
    load({window(10, "Editor", "C:\\\\e.exe", "[0, 0, 800, 600]"),
          window(20, "Dialog", "C:\\\\e.exe", "[300, 200, 420, 280]", R"("owner": 10)")},
         20);
    EXPECT_EQ(win_work_window(), 20u);
    EXPECT_EQ(work_window(), (WorkWindow{300, 200, 120, 80, "Dialog"}));

    load({window(10, "Thin", "C:\\\\e.exe", "[0, 0, 50, 300]")}, 10);
    EXPECT_EQ(win_work_window(), 10u);
    EXPECT_EQ(work_window(), std::nullopt);

    load({window(10, "Square", "C:\\\\e.exe", "[10, 20, 61, 71]")}, 10);
    EXPECT_EQ(work_window(), (WorkWindow{10, 20, 51, 51, "Square"}));
    load({window(10, "Flat", "C:\\\\e.exe", "[10, 20, 60, 200]")}, 10);
    EXPECT_EQ(work_window(), std::nullopt);
}

TEST_F(SimDesktop, BehindClaudeTheFrontmostUsableWindowIsTheWorkWindow) {
    load({window(10, "Claude", kClaude, "[0, 0, 800, 600]"),
          window(20, "Panel", "C:\\\\HalvenorDeskbridge.exe", "[0, 0, 800, 600]"),
          window(30, "Sheet", "C:\\\\excel.exe", "[0, 0, 800, 600]"),
          window(40, "Mail", "C:\\\\mail.exe", "[0, 0, 800, 600]")},
         10);
    EXPECT_EQ(win_work_window(), 30u);

    load({window(10, "Claude", kClaude, "[0, 0, 800, 600]"),
          window(20, "Panel", "C:\\\\HalvenorDeskbridge.exe", "[0, 0, 800, 600]"),
          window(30, "Program Manager", "C:\\\\Windows\\\\explorer.exe", "[0, 0, 1920, 1080]")},
         10);
    EXPECT_EQ(win_work_window(), 0u);
    EXPECT_EQ(work_window(), std::nullopt);
}

// The placements of the journal: window and the rectangle asked for.
std::vector<std::pair<int64_t, Rect>> placements() {
    std::vector<std::pair<int64_t, Rect>> out;
    for (const json::Object& e : sim::journal("window_rect")) {
        const json::Array& r = e.find("requested")->as_array();
        out.push_back({e.find("window")->as_int(),
                       Rect{static_cast<int>(r[0].as_int()), static_cast<int>(r[1].as_int()),
                            static_cast<int>(r[2].as_int()), static_cast<int>(r[3].as_int())}});
    }
    return out;
}

TEST_F(SimDesktop, ArrangePutsClaudeBesideTheTargetAndFollowsItsMinimumWidth) {
    load({window(10, "Sheet", "C:\\\\excel.exe", "[100, 100, 900, 700]", R"("state": "maximized")"),
          window(20, "Claude", kClaude, "[0, 0, 800, 900]", R"("min_size": [675, 300])")},
         10);
    EXPECT_EQ(arrange(), "Đã chia màn hình: 'Sheet' một bên, Claude một bên.");
    using P = std::pair<int64_t, Rect>;
    EXPECT_EQ(placements(), (std::vector<P>{{20, {1248, 0, 1920, 1040}},
                                            {20, {1245, 0, 1920, 1040}},
                                            {10, {0, 0, 1245, 1040}}}));
    EXPECT_EQ(sim::journal("window_restore").size(), 1u);  // the maximised target
    EXPECT_EQ(win_rect(20), (Rect{1245, 0, 1920, 1040}));
}

TEST_F(SimDesktop, ArrangeFollowsTheSettingsAndTheTargetsMonitor) {
    settings::Settings s;
    s.ai_side = "left";
    s.ai_width_pct = 50;
    s.save();
    load({window(10, "Claude", kClaude, "[0, 0, 800, 900]"),
          window(20, "Sheet", "C:\\\\excel.exe", "[2000, 100, 2900, 700]")},
         10,
         R"([{"bounds": [0, 0, 1920, 1080], "work": [0, 0, 1920, 1040], "primary": true},
             {"bounds": [1920, 0, 3840, 1080], "work": [1920, 0, 3840, 1040]}])");
    EXPECT_EQ(arrange(20), "Đã chia màn hình: 'Sheet' một bên, Claude một bên.");
    EXPECT_EQ(win_rect(10), (Rect{1920, 0, 2880, 1040}));
    EXPECT_EQ(win_rect(20), (Rect{2880, 0, 3840, 1040}));
}

TEST_F(SimDesktop, ArrangePassesOverSkippedTargets) {
    load({window(10, "Panel", "C:\\\\HalvenorDeskbridge.exe", "[0, 0, 800, 600]"),
          window(20, "Claude", kClaude, "[0, 0, 800, 900]"),
          window(30, "Mail", "C:\\\\mail.exe", "[0, 0, 800, 600]")},
         10);
    EXPECT_EQ(arrange(20), "Đã chia màn hình: 'Mail' một bên, Claude một bên.");
}

TEST_F(SimDesktop, ArrangeTouchesNothingWithoutClaudeOrATarget) {
    load({window(10, "Sheet", "C:\\\\excel.exe", "[0, 0, 800, 600]"),
          window(20, "Claude", kClaude, "[0, 0, 800, 900]", R"("state": "minimized")")},
         10);
    EXPECT_EQ(arrange(), "Không thấy cửa sổ Claude Desktop đang mở nên không chia màn hình.");
    load({window(20, "Claude", kClaude, "[0, 0, 800, 900]"),
          window(30, "Panel", "C:\\\\HalvenorDeskbridge.exe", "[0, 0, 800, 600]")},
         20);
    EXPECT_EQ(arrange(), "Không thấy phần mềm nào khác để xếp cạnh Claude.");
    EXPECT_TRUE(placements().empty());
}

TEST_F(SimDesktop, ArrangeRefusesAWorkAreaThatCannotHoldTwoWindows) {
    const std::string claude = window(20, "Claude", kClaude, "[0, 0, 300, 300]");
    load({window(10, "Sheet", "C:\\\\excel.exe", "[0, 0, 300, 300]"), claude}, 10,
         R"([{"bounds": [0, 0, 400, 600], "work": [0, 0, 400, 560], "primary": true}])");
    EXPECT_EQ(arrange(),
              "Không chia được màn hình: vùng làm việc của màn hình chỉ rộng 400 x 560 điểm ảnh, "
              "không đủ chỗ cho hai cửa sổ.");
    EXPECT_TRUE(placements().empty());
}

TEST_F(SimDesktop, ArrangeReportsATargetThatVanished) {
    load({window(10, "Sheet", "C:\\\\excel.exe", "[0, 0, 800, 600]"),
          window(20, "Claude", kClaude, "[0, 0, 800, 900]")},
         10);
    EXPECT_EQ(arrange(0x7777),
              "Không chia được màn hình: không đọc được vùng làm việc của màn hình.");
    EXPECT_TRUE(placements().empty());
    EXPECT_FALSE(win_place(0x7777, {0, 0, 500, 500}));
    EXPECT_FALSE(win_work_area(0x7777).has_value());
}

TEST_F(SimDesktop, AutoArrangeRunsOnlyWhileSplitScreenIsOn) {
    load({window(10, "Sheet", "C:\\\\excel.exe", "[0, 0, 800, 600]"),
          window(20, "Claude", kClaude, "[0, 0, 800, 900]")},
         10);
    settings::Settings off;
    off.side_by_side = false;
    off.save();
    EXPECT_EQ(auto_arrange(), "");
    EXPECT_TRUE(placements().empty());
    settings::Settings{}.save();
    EXPECT_EQ(auto_arrange(10), "Đã chia màn hình: 'Sheet' một bên, Claude một bên.");
}

}  // namespace
}  // namespace hdb::layout
