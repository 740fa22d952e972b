#pragma once
// The screen actions against the simulated desktop: a data folder of their
// own (the actions read the settings and write the action log), a manual
// clock, and the process-wide records of the actions cleared between tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inputs/mouse.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "screen/read_screen_text.h"
#include "screen/reading.h"
#include "screen/screenshot.h"
#include "screen/view.h"
#include "settings/home.h"
#include "settings/settings.h"
#include "settings_testing/data_folder.h"
#include "sim/journal.h"
#include "sim/scene.h"

namespace hdb::server::test {

// One 1920 x 1080 monitor and a Notepad window at (100, 100), 800 x 600.
inline std::string notepad_scene(const std::string& ocr_lines, const std::string& elements = "[]") {
    return R"({"monitors": [{"bounds": [0, 0, 1920, 1080], "primary": true}],
      "windows": [{"handle": 100, "title": "Untitled - Notepad", "class": "Notepad", "pid": 40,
                   "image": "C:\\Windows\\notepad.exe", "rect": [100, 100, 900, 700],
                   "fill": "#FFFFFF", "elements": )" +
           elements + R"(}],
      "foreground": 100, "cursor": [1000, 900], "screen": {"fill": "#336699"},
      "ocr": {"languages": ["en-US", "vi-VN"], "lines": )" +
           ocr_lines + "}}";
}

class ScreenSim : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        settings::Settings s;
        s.confirm_mode = "risky";
        s.save();
        reset_view();
        clear_ocr_cache();
        reset_reads();
        reset_last_shot();
        sim::clear_journal();
    }
    void TearDown() override { sim::reset_scene(); }

    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(sim::load_scene_text(scene, &error)) << error;
    }

    platform::ManualClock clock_;
    platform::ScopedClock use_clock_{clock_};
};

// The message of the ToolError that `f` raises, "" when it raises none.
template <class F>
std::string refusal(F&& f) {
    try {
        f();
    } catch (const ToolError& e) {
        return e.what();
    }
    return "";
}

}  // namespace hdb::server::test
