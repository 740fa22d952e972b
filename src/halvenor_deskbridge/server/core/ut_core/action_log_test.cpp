#include "core/action_log.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform_testing/links.h"
#include "settings/home.h"
#include "test_home.h"

namespace hdb::server {
namespace {

class ActionLog : public TestHome {};

TEST_F(ActionLog, OneLinePerRecordInOrderWithLettersAsThemselves) {
    platform::ManualClock clock;
    platform::ScopedClock use(clock);
    log_action("press_keys", {{"keys", json::Array{"ctrl", "w"}}, {"result", "blocked"}});
    log_action("pin_note", {{"description", "Ghim: dòng một\ndòng hai"}});
    const std::string text = read(settings::log_file());
    const std::string time = text.substr(10, 19);
    EXPECT_EQ(text, "{\"time\": \"" + time +
                        "\", \"action\": \"press_keys\", \"keys\": [\"ctrl\", \"w\"], "
                        "\"result\": \"blocked\"}\r\n{\"time\": \"" +
                        time +
                        "\", \"action\": \"pin_note\", \"description\": \"Ghim: dòng một\\ndòng "
                        "hai\"}\r\n");
    EXPECT_EQ(time.size(), 19u);
    EXPECT_EQ(time[10], 'T');
}

TEST_F(ActionLog, RotatesOnlyPastTheLimit) {
    const std::string& file = settings::log_file();
    const std::string line = log_line("x", {});
    ASSERT_TRUE(platform::write_file(file + ".1", "old"));
    ASSERT_TRUE(platform::write_file(file, std::string(kLogMaxBytes - line.size(), 'a')));
    log_action("x");
    EXPECT_EQ(platform::file_size(file), kLogMaxBytes);
    EXPECT_EQ(read(file + ".1"), "old");
    log_action("x");
    EXPECT_FALSE(platform::file_exists(file));
    EXPECT_EQ(platform::file_size(file + ".1"), kLogMaxBytes + line.size());
    log_action("x");
    EXPECT_EQ(platform::file_size(file), line.size());
}

// A link planted at the log's name is not the log: the record goes into a
// new file of its own, and what the link leads to keeps its bytes.
TEST_F(ActionLog, NeverAppendsThroughALinkAtItsName) {
    platform::ManualClock clock;
    platform::ScopedClock use(clock);
    const auto log = [] { log_action("x"); };
    for (const auto& [planted, bytes] :
         platform::testing::written_over_links(settings::log_file(), log)) {
        EXPECT_EQ(bytes, log_line("x", {})) << platform::testing::planted_name(planted);
    }
}

TEST_F(ActionLog, MissingFolderLosesTheRecordSilently) {
    std::filesystem::remove_all(std::filesystem::u8path(settings::home_dir()));
    EXPECT_NO_THROW(log_action("x", {{"description", "y"}}));
    EXPECT_FALSE(platform::file_exists(settings::log_file()));
}

}  // namespace
}  // namespace hdb::server
