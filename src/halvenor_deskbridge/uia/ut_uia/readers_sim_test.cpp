// The readers against the simulated desktop's elements, tool bars and tabs.
#include <gtest/gtest.h>

#include "fresh_worker.h"
#include "sim/scene.h"
#include "uia/readers.h"
#include "uia/worker.h"

namespace hdb::uia {
namespace {

constexpr const char* kScene = R"({
  "windows": [
    {"handle": 100, "title": "Ghi chú", "rect": [0, 0, 800, 600], "elements": [
      {"name": "Lưu", "type": 50000, "rect": [10, 10, 80, 30]},
      {"name": "Search", "type": 50004, "rect": [100, 10, 300, 30], "value": "  hello  "},
      {"name": "Tìm", "type": 50004, "rect": [100, 40, 300, 60], "value": "   "},
      {"name": "Mật khẩu", "type": 50004, "rect": [100, 70, 300, 90], "value": "hunter2",
       "password": true},
      {"name": " one\ttwo\nthree ", "type": 50020, "rect": [10, 100, 200, 120]},
      {"name": "Pane", "type": 50033, "rect": [0, 130, 800, 600]},
      {"name": "Offscreen", "type": 50000, "rect": [10, 140, 80, 160], "offscreen": true},
      {"name": "", "type": 50000, "rect": [10, 170, 80, 190]},
      {"name": "Thin", "type": 50000, "rect": [10, 200, 12, 240]},
      {"name": "Flat", "type": 50000, "rect": [10, 250, 50, 252]},
      {"name": "Tiny", "type": 50000, "rect": [10, 260, 13, 263]},
      {"name": "Value", "type": 50000, "rect": [10, 270, 80, 290], "value": "never"},
      {"name": "Mục", "type": 50011, "rect": [400, 10, 500, 40]},
      {"name": "", "type": 50006, "rect": [405, 15, 420, 35]},
      {"name": "Nút", "type": 50000, "rect": [400, 50, 500, 80]},
      {"name": "Nhãn", "type": 50020, "rect": [410, 55, 450, 75]},
      {"name": "Công cụ", "type": 50021, "rect": [400, 100, 700, 130]},
      {"name": "", "type": 50031, "rect": [410, 105, 440, 125]},
      {"name": "", "type": 50000, "rect": [400, 300, 600, 400]},
      {"name": "", "type": 50033, "rect": [400, 300, 600, 400]},
      {"name": "", "type": 50033, "rect": [400, 300, 600, 400]},
      {"name": "", "type": 50033, "rect": [400, 300, 600, 400]},
      {"name": "  ", "type": 50033, "rect": [400, 300, 600, 400]}]},
    {"handle": 200, "title": "Music - File Explorer", "rect": [900, 0, 1500, 500],
     "tabs": [{"name": "Downloads", "path": "C:\\Users\\an\\Downloads"},
              {"name": "Music", "path": "C:\\Users\\an\\Music"}],
     "elements": [{"name": "Thanh công cụ", "type": 50021, "rect": [900, 30, 1500, 60]},
                  {"name": "Address: D:\\Photos", "type": 50021, "rect": [900, 30, 1500, 60]},
                  {"name": "Địa chỉ: \\\\máy\\chung", "type": 50021, "rect": [900, 60, 1500, 90]}]}
  ]
})";

class Readers : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim::load_scene_text(kScene)); }
    void TearDown() override { sim::reset_scene(); }

    static void set_elements(WindowHandle w, std::vector<sim::SimElement> elements) {
        sim::edit_scene([&](sim::Scene& s) {
            for (auto& win : s.windows) {
                if (win.info.handle == w) {
                    win.elements = elements;
                }
            }
        });
    }
    static sim::SimElement element(std::string name, int type, platform::Rect r) {
        sim::SimElement e;
        e.element.name = std::move(name);
        e.element.control_type = type;
        e.element.rect = r;
        return e;
    }
};

TEST_F(Readers, ElementsAreTheNamedVisibleKinds) {
    const auto found = elements(100);
    EXPECT_EQ(last_error(), "");
    const std::vector<Element> expected = {
        {"Lưu", "Button", 10, 10, 80, 30},
        {"hello", "Edit", 100, 10, 300, 30},     // the Value of an edit box
        {"Tìm", "Edit", 100, 40, 300, 60},       // a blank Value leaves the Name
        {"Mật khẩu", "Edit", 100, 70, 300, 90},  // never a password box's Value
        {"one two three", "Text", 10, 100, 200, 120},
        {"Tiny", "Button", 10, 260, 13, 263},
        {"Value", "Button", 10, 270, 80, 290},  // a button's Value is not read
        {"Mục", "MenuItem", 400, 10, 500, 40},
        {"Nút", "Button", 400, 50, 500, 80},
        {"Nhãn", "Text", 410, 55, 450, 75},
    };
    EXPECT_EQ(found, expected);
}

TEST_F(Readers, LongNamesAndLimits) {
    std::vector<sim::SimElement> list = {element(std::string(200, 'x'), 50000, {0, 0, 10, 10}),
                                         element(std::string(201, 'y'), 50000, {0, 0, 10, 10})};
    set_elements(100, list);
    ASSERT_EQ(elements(100).size(), 1u);
    EXPECT_EQ(elements(100)[0].text.size(), 200u);

    list.clear();
    for (int i = 0; i < 40; ++i) {
        list.push_back(element("", 50000, {0, 0, 10, 10}));  // unnamed: examined, not kept
    }
    list.push_back(element("late", 50000, {0, 0, 10, 10}));
    set_elements(100, list);
    EXPECT_TRUE(elements(100, 10).empty());  // only 4 x 10 entries are looked at
    EXPECT_EQ(elements(100, 11).size(), 1u);

    list.clear();
    for (int i = 0; i < 100; ++i) {
        list.push_back(element("n" + std::to_string(i), 50000, {0, 0, 10, 10}));
    }
    set_elements(100, list);
    const auto ten = elements(100, 10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.back().text, "n9");
}

TEST_F(Readers, FailuresGiveNothing) {
    EXPECT_TRUE(elements(0).empty());
    EXPECT_TRUE(elements(999).empty());  // no such window
    EXPECT_NE(last_error(), "");
    ASSERT_TRUE(sim::load_scene_text(R"({"uia": {"available": false, "reason": "no COM"}})"));
    test::drop_current_worker();
    EXPECT_TRUE(elements(100).empty());
    EXPECT_EQ(last_error(), "UiaUnavailable(no COM)");
    EXPECT_EQ(target_at(20, 20), (std::pair<std::string, int>{"", 0}));
    EXPECT_EQ(address(200), std::nullopt);
    EXPECT_EQ(explorer_path(200, "Music - File Explorer"), std::nullopt);
}

TEST_F(Readers, TargetUnderAPoint) {
    struct Case {
        int x, y;
        std::pair<std::string, int> target;
    };
    for (const Case& c : std::vector<Case>{
             {20, 20, {"Lưu", 50000}},        // a named button
             {410, 20, {"Mục", 50011}},       // unnamed image in a named menu item
             {420, 60, {"Nhãn", 50020}},      // named text inside a button
             {420, 110, {"Công cụ", 50031}},  // unnamed split button in a named tool bar
             {500, 350, {"", 50000}},         // five unnamed, a button among them
             {700, 500, {"Pane", 50033}},
             {790, 100, {"Ghi chú", 50032}},  // nothing but the window: its title
         }) {
        EXPECT_EQ(target_at(c.x, c.y), c.target) << c.x << "," << c.y;
    }
    EXPECT_EQ(name_at(20, 20), "Lưu");
    EXPECT_EQ(name_at(500, 350), "");
}

TEST_F(Readers, WindowTitleWithinFourLevels) {
    set_elements(100, {element("", 50033, {0, 0, 800, 600}), element("", 50033, {0, 0, 800, 600}),
                       element("", 50033, {0, 0, 800, 600})});
    EXPECT_EQ(name_at(50, 50), "Ghi chú");  // three panes, then the window
    set_elements(100, {element("", 50033, {0, 0, 800, 600}), element("", 50033, {0, 0, 800, 600}),
                       element("", 50033, {0, 0, 800, 600}), element("", 50033, {0, 0, 800, 600}),
                       element("", 50033, {0, 0, 800, 600})});
    EXPECT_EQ(target_at(50, 50), (std::pair<std::string, int>{"", 0}));  // a sixth is never read
}

TEST_F(Readers, AddressToolBar) {
    EXPECT_EQ(address(200), "D:\\Photos");
    set_elements(200, {element("ĐỊA CHỈ: \\\\máy\\chung", 50021, {0, 0, 10, 10})});
    EXPECT_EQ(address(200), "\\\\máy\\chung");
    set_elements(200, {element("Adresse : C:\\Docs", 50021, {0, 0, 10, 10})});
    EXPECT_EQ(address(200), "C:\\Docs");
    set_elements(200, {element("Address: This PC", 50021, {0, 0, 10, 10})});
    EXPECT_EQ(address(200), "");
    set_elements(200, {element("Address:", 50021, {0, 0, 10, 10})});
    EXPECT_EQ(address(200), "");
    set_elements(200, {element("Indirizzo: 1:\\x", 50021, {0, 0, 10, 10})});
    EXPECT_EQ(address(200), "1:\\x");
    set_elements(200, {element("Thanh công cụ", 50021, {0, 0, 10, 10}),
                       element("Address: C:\\x", 50000, {0, 0, 10, 10})});
    EXPECT_EQ(address(200), std::nullopt);
    EXPECT_EQ(address(0), std::nullopt);
}

TEST_F(Readers, ExplorerTabs) {
    EXPECT_EQ(explorer_path(200, "Music - File Explorer"), "C:\\Users\\an\\Music");
    EXPECT_EQ(explorer_path(200, "Pictures - File Explorer"), std::nullopt);
    EXPECT_EQ(explorer_path(100, "Ghi chú"), std::nullopt);  // not a shell window
    EXPECT_EQ(explorer_path(0, "Music"), std::nullopt);
}

}  // namespace
}  // namespace hdb::uia
