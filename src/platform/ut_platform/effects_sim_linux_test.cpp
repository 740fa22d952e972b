// What the program does to the simulated desktop: journaled and applied.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "json/parse.h"
#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/message_box.h"
#include "platform/power.h"
#include "platform/window_system.h"
#include "platform_testing/temp_folder.h"
#include "sim/journal.h"
#include "sim/scene.h"

namespace hdb::platform {
namespace {

using ::testing::ElementsAre;
using Kind = InputEvent::Kind;

constexpr const char* kScene = R"({
  "windows": [
    {"handle": 1, "title": "Editor", "pid": 10, "rect": [0, 0, 800, 600]},
    {"handle": 2, "title": "Claude", "pid": 20, "rect": [900, 0, 1900, 1000], "min_size": [700, 300]},
    {"handle": 3, "title": "Minimised", "pid": 30, "rect": [100, 100, 500, 400], "state": "minimized"},
    {"handle": 4, "title": "Locked", "pid": 40, "rect": [0, 0, 300, 300], "refuses_focus": true}
  ],
  "cursor": [10, 10],
  "clipboard": "before"
})";

class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim::load_scene_text(kScene, &error)) << error;
        sim::set_journal_path("");
        sim::clear_journal();
    }

    static std::vector<std::string> effect_kinds() {
        std::vector<std::string> kinds;
        for (const auto& e : sim::journal()) {
            kinds.push_back(e.find("effect")->as_string());
        }
        return kinds;
    }
};

TEST_F(EffectsTest, MouseEventsAreJournaledAndMoveThePointer) {
    const InputEvent events[] = {
        InputEvent::pointer_move({300, 200}), InputEvent::button_down(MouseButton::Right),
        InputEvent::button_up(MouseButton::Right), InputEvent::wheel_turn(-kWheelNotch, false),
        InputEvent::wheel_turn(kWheelNotch, true)};
    EXPECT_EQ(send_input(events), 5u);
    EXPECT_EQ(cursor_position(), (Point{300, 200}));
    EXPECT_THAT(effect_kinds(), ElementsAre("pointer_move", "button", "button", "wheel", "wheel"));
    const auto journal = sim::journal();
    EXPECT_EQ(journal[0].find("x")->as_int(), 300);
    EXPECT_EQ(journal[1].find("button")->as_string(), "right");
    EXPECT_TRUE(journal[1].find("down")->as_bool());
    EXPECT_FALSE(journal[2].find("down")->as_bool());
    EXPECT_EQ(journal[3].find("data")->as_int(), -120);
    EXPECT_TRUE(journal[4].find("horizontal")->as_bool());

    // The pointer cannot leave the desktop.
    EXPECT_TRUE(send_input(InputEvent::pointer_move({5000, -40})));
    EXPECT_EQ(cursor_position(), (Point{1919, 0}));
}

TEST_F(EffectsTest, KeysAndUnicodeText) {
    // "Đ" and U+1F600 (a surrogate pair), then Enter as an extended-less key.
    const std::u16string text = u"\u0110\U0001F600";
    std::vector<InputEvent> events;
    for (const char16_t unit : text) {
        events.push_back(InputEvent::unicode_down(unit));
        events.push_back(InputEvent::unicode_up(unit));
    }
    events.push_back(InputEvent::key_down(0x0D));
    events.push_back(InputEvent::key_up(0x2E, true));
    EXPECT_EQ(send_input(events), events.size());
    EXPECT_EQ(sim::typed_text(), "\xC4\x90\xF0\x9F\x98\x80");
    const auto keys = sim::journal("key");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].find("vk")->as_int(), 0x0D);
    EXPECT_FALSE(keys[0].find("extended")->as_bool());
    EXPECT_TRUE(keys[1].find("extended")->as_bool());
    EXPECT_FALSE(keys[1].find("down")->as_bool());
}

TEST_F(EffectsTest, InputRefusedPartWayReportsTheAcceptedCount) {
    sim::edit_scene([](sim::Scene& s) { s.input_budget = 3; });
    const InputEvent events[] = {InputEvent::unicode_down('a'), InputEvent::unicode_up('a'),
                                 InputEvent::unicode_down('b'), InputEvent::unicode_up('b')};
    EXPECT_EQ(send_input(events), 3u);
    EXPECT_EQ(send_input(events), 0u);
    EXPECT_FALSE(send_input(InputEvent::pointer_move({1, 1})));
    EXPECT_EQ(sim::journal().size(), 3u);  // refused events have no effect
    EXPECT_EQ(cursor_position(), (Point{10, 10}));
}

TEST_F(EffectsTest, ElevatedForegroundRefusesInputUnlessWeAreElevated) {
    sim::edit_scene([](sim::Scene& s) {
        s.processes[0].elevated = true;  // pid 10 owns the foreground window
    });
    EXPECT_EQ(send_input(InputEvent::key_down(0x41)), false);
    sim::edit_scene([](sim::Scene& s) { s.self_elevated = true; });
    EXPECT_EQ(send_input(InputEvent::key_down(0x41)), true);
}

TEST_F(EffectsTest, ClipboardTextSnapshotAndSequence) {
    EXPECT_EQ(clipboard_text(), "before");
    const auto snapshot = clipboard_snapshot();
    ASSERT_TRUE(snapshot.has_value());
    ASSERT_EQ(snapshot->formats.size(), 1u);
    EXPECT_EQ(snapshot->formats[0].format, 13u);

    const auto sequence = clipboard_sequence();
    EXPECT_TRUE(set_clipboard_text("Xin chào"));
    EXPECT_EQ(clipboard_text(), "Xin chào");
    EXPECT_GT(clipboard_sequence(), sequence);
    EXPECT_TRUE(set_clipboard_text(""));
    EXPECT_EQ(clipboard_text(), "");
    EXPECT_TRUE(clipboard_snapshot()->formats.empty());

    // A picture-only clipboard survives a borrow, which a text round trip loses.
    sim::edit_scene([](sim::Scene& s) { s.clipboard = {{2, "bitmap"}, {17, "dib"}}; });
    const auto picture = clipboard_snapshot();
    EXPECT_EQ(clipboard_text(), "");
    EXPECT_TRUE(set_clipboard_text("marker"));
    EXPECT_TRUE(restore_clipboard(*picture));
    EXPECT_EQ(clipboard_snapshot()->formats.size(), 2u);
    EXPECT_EQ(clipboard_snapshot()->formats[1].bytes, "dib");

    EXPECT_THAT(effect_kinds(), ElementsAre("clipboard_write", "clipboard_write", "clipboard_write",
                                            "clipboard_restore"));
    EXPECT_EQ(sim::journal()[0].find("text")->as_string(), "Xin chào");
}

TEST_F(EffectsTest, BusyClipboardFailsEveryAccessAndKeepsItsContents) {
    const auto snapshot = clipboard_snapshot();
    ASSERT_TRUE(snapshot.has_value());
    sim::edit_scene([](sim::Scene& s) { s.clipboard_busy = true; });
    EXPECT_FALSE(clipboard_text().has_value());
    EXPECT_FALSE(set_clipboard_text("x"));
    EXPECT_FALSE(clipboard_snapshot().has_value());
    EXPECT_FALSE(restore_clipboard(*snapshot));
    EXPECT_TRUE(sim::journal().empty());
    sim::edit_scene([](sim::Scene& s) { s.clipboard_busy = false; });
    EXPECT_EQ(clipboard_text(), "before");
}

TEST_F(EffectsTest, WindowMovesHonourTheMinimumSize) {
    EXPECT_TRUE(set_window_rect(2, {1248, 0, 1920, 1040}));
    // The window stays at least 700 wide, as a real window refuses to shrink.
    EXPECT_EQ(window_rect(2), (Rect{1248, 0, 1948, 1040}));
    EXPECT_TRUE(set_window_rect(1, {0, 0, 1248, 1040}));
    EXPECT_EQ(window_rect(1), (Rect{0, 0, 1248, 1040}));
    const auto moves = sim::journal("window_rect");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].find("window")->as_int(), 2);
    EXPECT_EQ(*moves[0].find("requested"), (json::Value(json::Array{1248, 0, 1920, 1040})));
    EXPECT_EQ(*moves[0].find("rect"), (json::Value(json::Array{1248, 0, 1948, 1040})));
}

TEST_F(EffectsTest, ActivationRestoresAndRaises) {
    EXPECT_EQ(foreground_window(), 1u);
    EXPECT_TRUE(bring_to_front(3));
    EXPECT_EQ(foreground_window(), 3u);
    EXPECT_EQ(window_state(3), WindowState::Normal);
    EXPECT_EQ(window_rect(3), (Rect{100, 100, 500, 400}));
    EXPECT_EQ(top_windows().front().handle, 3u);

    EXPECT_FALSE(bring_to_front(4));
    EXPECT_EQ(foreground_window(), 3u);
    const auto activations = sim::journal("activate");
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_TRUE(activations[0].find("ok")->as_bool());
    EXPECT_FALSE(activations[1].find("ok")->as_bool());

    sim::edit_scene([](sim::Scene& s) { s.windows[1].state = WindowState::Maximized; });
    EXPECT_TRUE(restore_window(2));
    EXPECT_EQ(window_state(2), WindowState::Normal);
}

TEST_F(EffectsTest, DialogsTakeScriptedAnswersThenTimeOut) {
    sim::edit_scene([](sim::Scene& s) { s.dialog_answers = {kAnswerYes, kAnswerNo}; });
    EXPECT_EQ(message_box_timeout("Xoá tệp?", "Hỏi", 0x50034, 45000), kAnswerYes);
    EXPECT_EQ(message_box_timeout("b", "c", 0, 1), kAnswerNo);
    EXPECT_EQ(message_box_timeout("c", "c", 0, 1), kAnswerTimedOut);
    const auto dialogs = sim::journal("dialog");
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].find("text")->as_string(), "Xoá tệp?");
    EXPECT_EQ(dialogs[0].find("style")->as_int(), 0x50034);
    EXPECT_EQ(dialogs[0].find("timeout_ms")->as_int(), 45000);
    EXPECT_EQ(dialogs[2].find("answer")->as_int(), 32000);
}

TEST_F(EffectsTest, KeepAwakeAndDpiAwareness) {
    EXPECT_TRUE(set_execution_state(kExecSystemRequired | kExecDisplayRequired));
    EXPECT_EQ(sim::scene().execution_state, 3u);
    EXPECT_EQ(sim::journal("execution_state").at(0).find("flags")->as_int(), 3);
    make_process_dpi_aware();
    make_process_dpi_aware();
    EXPECT_LE(sim::scene().dpi_awareness_requests, 1);
}

TEST_F(EffectsTest, ProcessesStartedAreListedAndJournaled) {
    sim::SimProcess p;
    p.pid = 99;
    p.image_path = "C:\\Apps\\paint.exe";
    p.exe_name = "paint.exe";
    sim::add_process(p);
    EXPECT_EQ(sim::scene().processes.back().pid, 99u);
    const auto started = sim::journal("process_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].find("image")->as_string(), "C:\\Apps\\paint.exe");
}

TEST_F(EffectsTest, JournalFileHoldsOneJsonLinePerEffect) {
    const testing::TempFolder folder;
    const std::string path = folder.file("effects.jsonl");
    sim::set_journal_path(path);
    EXPECT_TRUE(send_input(InputEvent::pointer_move({7, 8})));
    EXPECT_TRUE(set_clipboard_text("a\nb"));
    sim::set_journal_path("");
    std::ifstream in(path);
    std::vector<json::Value> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(json::parse(line));
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].get("effect")->as_string(), "pointer_move");
    EXPECT_EQ(lines[0].get("y")->as_int(), 8);
    EXPECT_EQ(lines[1].get("text")->as_string(), "a\nb");
}

}  // namespace
}  // namespace hdb::platform
