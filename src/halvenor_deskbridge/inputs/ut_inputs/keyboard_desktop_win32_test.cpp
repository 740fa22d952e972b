// The keyboard facility against the real desktop under Wine: a Notepad
// started by the test takes the keys, and its text comes back through the
// clipboard.
#include <gtest/gtest.h>

#include <optional>

#include "inputs/keyboard.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window_system.h"
#include "platform_testing/notepad.h"

namespace hdb::inputs {
namespace {

class KeyboardDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        notepad_.emplace();
        ASSERT_NE(notepad_->window(), 0u) << "Notepad showed no window";
        window_ = notepad_->window();
        // Away from the fail-safe corner.
        platform::send_input(platform::InputEvent::pointer_move({400, 300}));
    }
    void TearDown() override { notepad_.reset(); }

    // Notepad's whole text, copied with the facility's own chords.
    std::string notepad_text() {
        platform::set_clipboard_text("");
        keyboard().hotkey({"ctrl", "a"});
        keyboard().hotkey({"ctrl", "c"});
        for (int i = 0; i < 50; ++i) {
            platform::real_clock().sleep(0.05);
            if (const auto text = platform::clipboard_text(); text && !text->empty()) {
                return *text;
            }
        }
        return "";
    }

    std::optional<platform::testing::RunningNotepad> notepad_;
    platform::WindowHandle window_ = 0;
};

TEST_F(KeyboardDesktop, TypesCapitalsAndShiftedCharactersAndEditsWithNamedKeys) {
    keyboard().typewrite("Hello, World! Ok?", 0.01);
    keyboard().press("backspace");
    keyboard().press("left");
    keyboard().press("delete");
    EXPECT_EQ(notepad_text(), "Hello, World! O");
}

}  // namespace
}  // namespace hdb::inputs
