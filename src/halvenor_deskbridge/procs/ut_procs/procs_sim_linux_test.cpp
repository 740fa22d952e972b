// The process queries against the simulated process table.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "procs/procs.h"
#include "sim/scene.h"
#include "text/regex.h"

namespace hdb::procs {
namespace {

class SimulatedProcesses : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::reset_scene();
        add(10, "System", "");
        add(20, "ChatGPT.exe", "C:\\Users\\An\\AppData\\Local\\ChatGPT\\ChatGPT.exe", 1.7e9 - 30);
        add(30, "codex.exe", "C:\\tools\\codex.exe");
        add(40, "claude.exe", "D:\\portable\\claude.exe");
        add(50, "claude.exe", "");  // its path cannot be read
        add(60, "Claude.exe", "C:\\Users\\An\\AppData\\Local\\AnthropicClaude\\claude.exe");
    }
    static void add(uint32_t pid, const char* name, const char* path, double created = 1.7e9) {
        sim::SimProcess p;
        p.pid = pid;
        p.exe_name = name;
        p.image_path = path;
        p.created = created;
        sim::add_process(p);
    }
};

TEST_F(SimulatedProcesses, FindTakesTheFirstWantedNameWhosePathMatches) {
    const struct {
        std::vector<std::string> names;
        std::optional<std::string_view> pattern;
        std::optional<uint32_t> pid;
    } cases[] = {
        {{"Codex", "ChatGPT"}, std::nullopt, 20},
        {{"CODEX.EXE"}, std::nullopt, 30},
        {{"claude"}, std::nullopt, 40},
        {{"claude"}, R"(\\anthropicclaude\\)", 60},  // passes over 50, unreadable
        {{"claude"}, "", 40},
        {{"claude"}, ".", 40},
        {{"notepad", "system.exe.exe"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.names, c.pattern), c.pid)
            << c.names.size() << " " << c.pattern.value_or("-");
    }
    EXPECT_THROW(find({"claude"}, "("), text::RegexError);
}

TEST_F(SimulatedProcesses, WithoutASnapshotFindReportsIt) {
    sim::edit_scene([](sim::Scene& s) { s.snapshot_fails = true; });
    EXPECT_THROW(find({"claude"}), SnapshotError);
    try {
        windows_processes();
        FAIL();
    } catch (const SnapshotError& e) {
        EXPECT_STREQ(e.what(), "snapshot");
    }
}

TEST_F(SimulatedProcesses, ListsEntriesInSnapshotOrder) {
    const auto list = windows_processes();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[1].pid, 20u);
    EXPECT_EQ(list[1].exe_name, "ChatGPT.exe");
}

TEST_F(SimulatedProcesses, ImagePathIsEmptyWhenItCannotBeRead) {
    EXPECT_EQ(windows_image_path(30), "C:\\tools\\codex.exe");
    EXPECT_EQ(windows_image_path(0), "");
    EXPECT_EQ(windows_image_path(999), "");
}

TEST_F(SimulatedProcesses, AgeCountsFromTheStartAndNeverGoesBelowZero) {
    platform::ManualClock clock(1000.0, 1.7e9);
    const platform::ScopedClock installed(clock);
    EXPECT_EQ(age(20), 30.0);
    EXPECT_EQ(age(30), 0.0);
    clock.advance(-100);  // the clock was set back past the start
    EXPECT_EQ(age(30), 0.0);
    EXPECT_EQ(age(999), std::nullopt);
}

}  // namespace
}  // namespace hdb::procs
