// The keyboard facility against the real desktop under Wine: a Notepad
// started by the test takes the keys, and its text comes back through the
// clipboard.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "server/keyboard.h"

namespace hdb::server {
namespace {

class KeyboardDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto started = platform::start_detached(*platform::system_program("notepad"), {});
        ASSERT_TRUE(started.has_value());
        pid_ = *started;
        for (int i = 0; i < 100 && window_ == 0; ++i) {
            for (const platform::WindowInfo& w : platform::top_windows()) {
                if (w.pid == pid_ && w.visible && !w.title.empty()) {
                    window_ = w.handle;
                }
            }
            platform::real_clock().sleep(0.1);
        }
        ASSERT_NE(window_, 0u) << "Notepad showed no window";
        platform::bring_to_front(window_);
        // Away from the fail-safe corner.
        platform::send_input(platform::InputEvent::pointer_move({400, 300}));
    }
    void TearDown() override {
        if (pid_ != 0) {
            platform::run_process(*platform::system_program("taskkill"),
                                  {"/PID", std::to_string(pid_), "/F"});
        }
    }

    // Notepad's whole text, copied with the facility's own chords.
    std::string notepad_text() {
        platform::set_clipboard_text("");
        pg().hotkey({"ctrl", "a"});
        pg().hotkey({"ctrl", "c"});
        for (int i = 0; i < 50; ++i) {
            platform::real_clock().sleep(0.05);
            if (const auto text = platform::clipboard_text(); text && !text->empty()) {
                return *text;
            }
        }
        return "";
    }

    uint32_t pid_ = 0;
    platform::WindowHandle window_ = 0;
};

TEST_F(KeyboardDesktop, TypesCapitalsAndShiftedCharactersAndEditsWithNamedKeys) {
    pg().typewrite("Hello, World! Ok?", 0.01);
    pg().press("backspace");
    pg().press("left");
    pg().press("delete");
    EXPECT_EQ(notepad_text(), "Hello, World! O");
}

}  // namespace
}  // namespace hdb::server
