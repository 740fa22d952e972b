#include "settings/markers.h"

#include <functional>

#include "data_folder.h"
#include "json/write.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform_testing/links.h"
#ifndef _WIN32
#include "sim/scene.h"
#endif

namespace hdb::settings {
namespace {

// This test program is the live process; natively the simulated process
// table must list it, as Windows lists the real one.
class RunningMarker : public DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        self_ = platform::current_pid();
#ifndef _WIN32
        sim::reset_scene();
        sim::SimProcess self;
        self.pid = self_;
        self.exe_name = "ut_settings";
        self.created = platform::clock().wall() - 5;
        sim::add_process(self);
#endif
        ensure_home();
    }
    void write_marker(const std::string& client, const std::string& text) {
        ASSERT_TRUE(platform::write_file(alive_file(client), text));
    }
    uint32_t self_ = 0;
};

TEST_F(RunningMarker, RecordsThisServerUntilItsCleanUpRuns) {
    const double before = platform::clock().wall();
    const auto clear = mark_server_running("chatgpt");
    const std::string text = read_bytes(alive_file("chatgpt"));
    EXPECT_EQ(text.rfind("{\"pid\": " + std::to_string(self_) + ", \"started\": ", 0), 0u) << text;
    EXPECT_EQ(text.back(), '}');
    const auto started = server_started("chatgpt");
    ASSERT_TRUE(started.has_value());
    EXPECT_GE(*started, before);
    EXPECT_LE(*started, platform::clock().wall());
    clear();
    EXPECT_FALSE(platform::file_exists(alive_file("chatgpt")));
    clear();  // a second run finds nothing and does nothing
    EXPECT_EQ(server_started("chatgpt"), std::nullopt);
}

TEST_F(RunningMarker, ACleanUpLeavesTheMarkerOfALaterServer) {
    const auto clear = mark_server_running("claude");
    const std::string later = "{\"pid\": 4000000000, \"started\": 1.0}";
    write_marker("claude", later);
    clear();
    EXPECT_EQ(read_bytes(alive_file("claude")), later);
}

TEST_F(RunningMarker, ThatCannotBeWrittenGivesACleanUpThatDoesNothing) {
    ASSERT_TRUE(platform::create_directories(alive_file("blocked")));  // a folder in the way
    const auto clear = mark_server_running("blocked");
    clear();
    EXPECT_TRUE(platform::is_directory(alive_file("blocked")));
    EXPECT_EQ(server_started("blocked"), std::nullopt);
}

TEST_F(RunningMarker, CountsOnlyAWellFormedMarkerOfTheLiveServer) {
    const std::string me = std::to_string(self_);
    const std::string now = json::write_compact(json::Value(platform::clock().wall()));
    const struct {
        std::string marker;
        bool counts;
    } cases[] = {
        {"{\"pid\": " + me + ", \"started\": " + now + "}", true},
        {"{\"pid\": \"" + me + "\", \"started\": " + now + "}", true},
        {"{\"pid\": " + me + ", \"started\": \"" + now + "\"}", true},
        {"{\"pid\": " + me + "}", false},
        {"{\"pid\": 0, \"started\": " + now + "}", false},
        {"{\"pid\": -4, \"started\": " + now + "}", false},
        {"{\"started\": " + now + "}", false},
        {"{\"pid\": 4000000000, \"started\": " + now + "}", false},
        {"{\"pid\": \"me\", \"started\": " + now + "}", false},
        {"{\"pid\": " + me + ", \"started\": \"soon\"}", false},
        {"{\"pid\": " + me + ", \"started\": ", false},
        {"[" + me + "]", false},
        // The id is alive, but its process began long after the marker was
        // written: the server has ended and the id went to another process.
        {"{\"pid\": " + me + ", \"started\": 1000000.0}", false},
    };
    for (const auto& c : cases) {
        write_marker("gemini", c.marker);
        EXPECT_EQ(server_started("gemini").has_value(), c.counts) << c.marker;
    }
    EXPECT_EQ(server_started("nobody"), std::nullopt);
}

// Another process may plant a link to a user's file at a marker's name:
// the marker takes the name, and the user's file keeps its bytes.
TEST_F(RunningMarker, NeverWrittenThroughALinkAtItsName) {
    const std::string opening = "{\"pid\": " + std::to_string(self_) + ", \"started\": ";
    const struct {
        std::string file;
        std::function<void()> write;
        std::function<bool(const std::string&)> holds;
    } writers[] = {
        {stop_file(), [] { set_stopped(true); },
         [](const std::string& bytes) { return bytes.empty(); }},
        {alive_file("chatgpt"), [] { mark_server_running("chatgpt"); },
         [&](const std::string& bytes) { return bytes.starts_with(opening); }},
    };
    for (const auto& writer : writers) {
        for (const auto& [planted, bytes] :
             platform::testing::written_over_links(writer.file, writer.write)) {
            EXPECT_TRUE(writer.holds(bytes))
                << writer.file << ", " << platform::testing::planted_name(planted) << ": " << bytes;
        }
    }
    EXPECT_TRUE(is_stopped());
    EXPECT_TRUE(server_started("chatgpt").has_value());
}

TEST(PidAlive, OnlyForARunningProcess) {
    EXPECT_FALSE(pid_alive(0));
    EXPECT_FALSE(pid_alive(-1));
    EXPECT_FALSE(pid_alive(4000000000));
    EXPECT_FALSE(pid_alive(int64_t{1} << 40));
}

}  // namespace
}  // namespace hdb::settings
