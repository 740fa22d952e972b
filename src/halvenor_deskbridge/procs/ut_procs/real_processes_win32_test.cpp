// The process queries and the running markers against real Windows
// processes: Notepad, started and ended by the test.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process.h"
#include "procs/procs.h"
#include "settings/home.h"
#include "settings/markers.h"
#include "text/trim.h"

namespace hdb::procs {
namespace {

// Polls a condition that waits on another process, at most a few seconds.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 100; ++i) {
        if (condition()) {
            return true;
        }
        platform::real_clock().sleep(0.1);
    }
    return false;
}

class Notepad : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto notepad = platform::system_program("notepad");
        ASSERT_TRUE(notepad.has_value());
        const auto started = platform::start_detached(*notepad, {});
        ASSERT_TRUE(started.has_value());
        pid_ = *started;
    }
    void TearDown() override { end(); }
    void end() {
        if (pid_ != 0) {
            platform::run_process(*platform::system_program("taskkill"),
                                  {"/PID", std::to_string(pid_), "/F"});
            eventually([&] { return !platform::process_running(pid_); });
        }
    }
    uint32_t pid_ = 0;
};

TEST_F(Notepad, IsFoundWithItsPathAndAge) {
    ASSERT_TRUE(eventually([&] { return find({"NOTEPAD.EXE"}) == pid_; }));
    const std::string path = text::to_lower(windows_image_path(pid_));
    EXPECT_TRUE(path.ends_with("\\notepad.exe")) << path;
    EXPECT_EQ(path.find(':'), 1u) << path;
    EXPECT_EQ(find({"notepad"}, R"(\\notepad\.exe$)"), pid_);
    EXPECT_EQ(find({"notepad"}, R"(\\nowhere\\)"), std::nullopt);
    EXPECT_EQ(find({"no-such-program"}), std::nullopt);
    const auto seconds = age(pid_);
    ASSERT_TRUE(seconds.has_value());
    EXPECT_GE(*seconds, 0.0);
    EXPECT_LT(*seconds, 120.0);
    bool listed = false;
    for (const auto& entry : windows_processes()) {
        listed = listed || (entry.pid == pid_ && text::to_lower(entry.exe_name) == "notepad.exe");
    }
    EXPECT_TRUE(listed);
}

TEST_F(Notepad, AMarkerNamingItCountsUntilItEnds) {
    const std::string home = std::string(HDB_TEST_BINARY_DIR) + "/ut_procs_win32_home";
    platform::set_env("HDB_HOME", home);
    ASSERT_EQ(settings::home_dir(), home);
    settings::ensure_home();
    const auto write_marker = [&](const std::string& started) {
        ASSERT_TRUE(platform::write_file(
            settings::alive_file("notepad"),
            "{\"pid\": " + std::to_string(pid_) + ", \"started\": " + started + "}"));
    };
    const std::string now = std::to_string(platform::clock().wall());
    write_marker(now);
    EXPECT_TRUE(settings::pid_alive(pid_));
    EXPECT_TRUE(settings::server_started("notepad").has_value());
    // A marker older than the process that now has its id does not count.
    write_marker("1000.5");
    EXPECT_EQ(settings::server_started("notepad"), std::nullopt);
    end();
    EXPECT_FALSE(settings::pid_alive(pid_));
    write_marker(now);
    EXPECT_EQ(settings::server_started("notepad"), std::nullopt);
    EXPECT_EQ(find({"notepad"}), std::nullopt);
    pid_ = 0;
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace hdb::procs
