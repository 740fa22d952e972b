// The scene named by HDB_SIM_SCENE is loaded on first use. Each case runs in
// a child process whose simulated desktop has not been used yet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>

#include "json/parse.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/window_system.h"
#include "platform_testing/temp_folder.h"

namespace hdb::platform {
namespace {

// The files of a case, gone when it ends (the child processes leave it
// through exit, without unwinding the case).
class SceneFromEnvironment : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = folder.file(name);
        std::ofstream(path) << text;
        return path;
    }
    const testing::TempFolder folder;
};

TEST_F(SceneFromEnvironment, IsLoadedOnFirstUseAndJournalsToItsFile) {
    const auto scene = write("scene.json", R"({"windows": [{"handle": 9, "title": "From file"}]})");
    const std::string journal = folder.file("journal.jsonl");
    EXPECT_EXIT(
        {
            setenv("HDB_SIM_SCENE", scene.c_str(), 1);
            setenv("HDB_SIM_JOURNAL", journal.c_str(), 1);
            const bool ok =
                window_title(9) == "From file" && send_input(InputEvent::pointer_move({3, 4}));
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Read back from outside the process that had the effect.
    std::ifstream in(journal);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const auto effect = json::parse(line);
    EXPECT_EQ(effect.get("effect")->as_string(), "pointer_move");
    EXPECT_EQ(effect.get("x")->as_int(), 3);
}

TEST_F(SceneFromEnvironment, BrokenSceneLeavesTheDefaultDesktopAndSaysWhy) {
    const auto scene = write("broken.json", R"({"windows": [{"title": "x", "rect": "wide"}]})");
    EXPECT_EXIT(
        {
            setenv("HDB_SIM_SCENE", scene.c_str(), 1);
            const bool ok = top_windows().empty() && monitors().size() == 1;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "windows\\[0\\]\\.rect: expected 4 integers");
}

}  // namespace
}  // namespace hdb::platform
