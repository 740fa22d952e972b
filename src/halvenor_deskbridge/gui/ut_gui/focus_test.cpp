// The keyboard over a list of controls: the Tab order, groups, sliders and
// the keys that press, each case a row of keys from a focus to what the
// last key does.
#include "gui/focus.h"

#include <gtest/gtest.h>

namespace hdb::gui {
namespace {

using K = KeyOutcome::Kind;

Focusable control(std::string name, Role role, Command command = {}, std::string group = "") {
    Focusable f;
    f.name = std::move(name);
    f.role = role;
    f.command = std::move(command);
    f.group = std::move(group);
    return f;
}

std::vector<Focusable> controls() {
    std::vector<Focusable> all;
    all.push_back(control("nav", Role::PushButton, {Command::Kind::ShowPage, "overview"}));
    all.push_back(control("title", Role::StaticText));
    all.push_back(control("mode:a", Role::RadioButton, {Command::Kind::PickMode, "a"}, "mode"));
    all.push_back(control("mode:b", Role::RadioButton, {Command::Kind::PickMode, "b"}, "mode"));
    all.back().state.selected = true;
    all.push_back(control("mode:c", Role::RadioButton, {Command::Kind::PickMode, "c"}, "mode"));
    all.push_back(control("every", Role::CheckBox, {Command::Kind::ToggleEveryAction}));
    all.push_back(control("off", Role::PushButton, {Command::Kind::Stop}));
    all.back().state.unavailable = true;
    all.push_back(control("hidden", Role::PushButton, {Command::Kind::Stop}));
    all.back().shown = false;
    all.push_back(control("share", Role::Slider, {Command::Kind::PickWidthShare}));
    all.back().slider = SliderRange{.value = 35, .min = 25, .max = 50, .step = 5, .page = 10};
    all.push_back(control("notes", Role::EditableText));
    all.back().child_window = true;
    all.push_back(control("pair:x", Role::PushButton, {Command::Kind::Copy, "x"}, "pair"));
    all.push_back(control("pair:y", Role::PushButton, {Command::Kind::Copy, "y"}, "pair"));
    all.push_back(control("save", Role::PushButton, {Command::Kind::SaveSettings}));
    all.push_back(control("box", Role::None));
    return all;
}

struct Case {
    const char* what;
    bool wraps;
    std::string from;  // "" for no focus
    std::vector<KeyPress> keys;
    KeyOutcome last;      // what the last key does
    std::string focused;  // the focus after it
};

constexpr KeyPress kTab{Key::Tab};
constexpr KeyPress kBack{Key::Tab, true};
constexpr KeyPress kSpace{Key::Space};
constexpr KeyPress kEnter{Key::Enter};
constexpr KeyPress kLeft{Key::Left};
constexpr KeyPress kRight{Key::Right};
constexpr KeyPress kUp{Key::Up};
constexpr KeyPress kDown{Key::Down};

KeyOutcome moved(const std::string& to) {
    return {K::Moved, to, {}};
}
KeyOutcome runs(const std::string& at, Command command) {
    return {K::Run, at, std::move(command)};
}

TEST(FocusRing, KeysFromAFocusDoWhatTheTableSays) {
    const std::vector<Case> cases = {
        {"the first Tab takes the first stop", true, "", {kTab}, moved("nav"), "nav"},
        {"texts are no stop; a group is one, at its chosen member",
         true,
         "nav",
         {kTab},
         moved("mode:b"),
         "mode:b"},
        {"Tab leaves the group; unavailable, hidden controls are skipped",
         true,
         "mode:b",
         {kTab, kTab},
         moved("share"),
         "share"},
        {"a text box is a stop", true, "share", {kTab}, moved("notes"), "notes"},
        {"a group of push buttons is entered at its first member",
         true,
         "notes",
         {kTab},
         moved("pair:x"),
         "pair:x"},
        {"... and from behind at its last", true, "save", {kBack}, moved("pair:y"), "pair:y"},
        {"Tab wraps to the first", true, "save", {kTab}, moved("nav"), "nav"},
        {"Shift+Tab wraps to the last", true, "nav", {kBack}, moved("save"), "save"},
        {"Shift+Tab with nothing focused takes the last", true, "", {kBack}, moved("save"), "save"},
        {"a ring that does not wrap is left past its end",
         false,
         "save",
         {kTab},
         {K::Left, "", {}},
         ""},
        {"... and past its start", false, "nav", {kBack}, {K::Left, "", {}}, ""},
        {"the arrows choose within a radio group",
         true,
         "mode:b",
         {kRight},
         runs("mode:c", {Command::Kind::PickMode, "c"}),
         "mode:c"},
        {"... wrapping round",
         true,
         "mode:b",
         {kDown, kDown},
         runs("mode:a", {Command::Kind::PickMode, "a"}),
         "mode:a"},
        {"... backwards",
         true,
         "mode:b",
         {kUp},
         runs("mode:a", {Command::Kind::PickMode, "a"}),
         "mode:a"},
        {"in a group of push buttons the arrows only move",
         true,
         "pair:x",
         {kLeft},
         moved("pair:y"),
         "pair:y"},
        {"an arrow outside a group does nothing", true, "save", {kRight}, {}, "save"},
        {"Space presses a button",
         true,
         "save",
         {kSpace},
         runs("save", {Command::Kind::SaveSettings}),
         "save"},
        {"Space toggles a check box",
         true,
         "every",
         {kSpace},
         runs("every", {Command::Kind::ToggleEveryAction}),
         "every"},
        {"Space chooses a radio button",
         true,
         "mode:b",
         {kSpace},
         runs("mode:b", {Command::Kind::PickMode, "b"}),
         "mode:b"},
        {"Enter presses the focused button",
         true,
         "nav",
         {kEnter},
         runs("nav", {Command::Kind::ShowPage, "overview"}),
         "nav"},
        {"Enter on a check box presses nothing without a default",
         true,
         "every",
         {kEnter},
         {},
         "every"},
        {"Space on a slider does nothing", true, "share", {kSpace}, {}, "share"},
        {"nothing focused: Space presses nothing", true, "", {kSpace}, {}, ""},
        {"Escape without a cancel button does nothing", true, "save", {{Key::Escape}}, {}, "save"},
        {"a slider moves one step right",
         true,
         "share",
         {kRight},
         runs("share", {Command::Kind::PickWidthShare, "40"}),
         "share"},
        {"... and up",
         true,
         "share",
         {kUp},
         runs("share", {Command::Kind::PickWidthShare, "40"}),
         "share"},
        {"... one step left and down",
         true,
         "share",
         {kDown},
         runs("share", {Command::Kind::PickWidthShare, "30"}),
         "share"},
        {"Page Up moves by the larger step",
         true,
         "share",
         {{Key::PageUp}},
         runs("share", {Command::Kind::PickWidthShare, "45"}),
         "share"},
        {"... and Page Down too",
         true,
         "share",
         {{Key::PageDown}},
         runs("share", {Command::Kind::PickWidthShare, "25"}),
         "share"},
        {"Home goes to the low end",
         true,
         "share",
         {{Key::Home}},
         runs("share", {Command::Kind::PickWidthShare, "25"}),
         "share"},
        {"End to the high end",
         true,
         "share",
         {{Key::End}},
         runs("share", {Command::Kind::PickWidthShare, "50"}),
         "share"},
        {"Home and End move nothing but a slider", true, "save", {{Key::End}}, {}, "save"},
    };
    for (const auto& c : cases) {
        FocusRing ring(c.wraps);
        ring.set_controls(controls());
        if (!c.from.empty()) {
            ASSERT_TRUE(ring.focus(c.from)) << c.what;
        }
        KeyOutcome last;
        for (const auto& key : c.keys) {
            last = ring.press(key);
        }
        EXPECT_EQ(last, c.last) << c.what;
        EXPECT_EQ(ring.focused(), c.focused) << c.what;
    }
}

TEST(FocusRing, ASliderAtItsEndMovesNoFurther) {
    FocusRing ring;
    auto all = controls();
    all[8].slider->value = 50;
    ring.set_controls(all);
    ASSERT_TRUE(ring.focus("share"));
    EXPECT_EQ(ring.press(kRight), KeyOutcome{});
    EXPECT_EQ(ring.press({Key::End}), KeyOutcome{});
    EXPECT_EQ(ring.press(kLeft), runs("share", {Command::Kind::PickWidthShare, "45"}));
}

// The larger step stops at an end rather than going past it.
TEST(FocusRing, APageKeyNearAnEndStopsAtIt) {
    const struct {
        int64_t from;
        Key key;
        const char* to;
    } cases[] = {{30, Key::PageDown, "25"}, {45, Key::PageUp, "50"}};
    for (const auto& c : cases) {
        FocusRing ring;
        auto all = controls();
        all[8].slider->value = c.from;
        ring.set_controls(all);
        ASSERT_TRUE(ring.focus("share"));
        EXPECT_EQ(ring.press({c.key}), runs("share", {Command::Kind::PickWidthShare, c.to}))
            << c.from;
    }
}

TEST(FocusRing, OnlyControlsThatCanTakeTheFocusAreFocused) {
    FocusRing ring;
    ring.set_controls(controls());
    for (const char* name : {"title", "off", "hidden", "box", "missing"}) {
        EXPECT_FALSE(ring.focus(name)) << name;
    }
    EXPECT_EQ(ring.focused(), "");
    EXPECT_TRUE(ring.focus_first());
    EXPECT_EQ(ring.focused(), "nav");
    EXPECT_TRUE(ring.focus_first(true));
    EXPECT_EQ(ring.focused(), "save");
    EXPECT_TRUE(ring.focus_stop("mode:c"));
    EXPECT_EQ(ring.focused(), "mode:b");  // a group's chosen member
    EXPECT_TRUE(ring.focus_stop("pair:y"));
    EXPECT_EQ(ring.focused(), "pair:y");
    EXPECT_FALSE(ring.focus_stop("title"));
    EXPECT_EQ(ring.focused(), "pair:y");
    ring.set_controls({control("text", Role::StaticText)});
    EXPECT_FALSE(ring.focus_first());
}

TEST(FocusRing, TheFocusOnAControlThatGoesAwayGoesOnFromItsPlace) {
    FocusRing ring;
    ring.set_controls(controls());
    ASSERT_TRUE(ring.focus("pair:y"));
    auto all = controls();
    all[11].shown = false;  // pair:y
    ring.set_controls(all);
    EXPECT_EQ(ring.focused(), "");
    EXPECT_EQ(ring.press(kTab), moved("save"));

    all[11].shown = true;
    ring.set_controls(all);
    EXPECT_EQ(ring.focused(), "save");  // kept while it still takes the focus
    all[12].state.unavailable = true;   // save
    ring.set_controls(all);
    EXPECT_EQ(ring.press(kBack), moved("pair:y"));
}

TEST(FocusRing, ADialogsDefaultAndCancelButtons) {
    FocusRing ring;
    ring.set_controls({control("remember", Role::CheckBox, {Command::Kind::None, "remember"}),
                       control("ok", Role::PushButton, {Command::Kind::None, "ok"}),
                       control("cancel", Role::PushButton, {Command::Kind::None, "cancel"})});
    ring.set_default("ok");
    ring.set_cancel("cancel");
    ASSERT_TRUE(ring.focus("remember"));
    EXPECT_EQ(ring.press(kEnter), runs("remember", {Command::Kind::None, "ok"}));
    EXPECT_EQ(ring.press({Key::Escape}), runs("remember", {Command::Kind::None, "cancel"}));
    ASSERT_TRUE(ring.focus("cancel"));
    EXPECT_EQ(ring.press(kEnter), runs("cancel", {Command::Kind::None, "cancel"}));
    ring.clear();
    EXPECT_EQ(ring.press(kEnter), runs("", {Command::Kind::None, "ok"}));
}

}  // namespace
}  // namespace hdb::gui
