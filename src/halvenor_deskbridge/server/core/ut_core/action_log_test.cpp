#include "server/action_log.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "settings/home.h"
#include "test_home.h"

namespace hdb::server {
namespace {

class ActionLog : public TestHome {};

TEST_F(ActionLog, OneLinePerRecordInOrderWithLettersAsThemselves) {
    platform::ManualClock clock;
    platform::ScopedClock use(clock);
    _log("press_keys", {{"keys", json::Array{"ctrl", "w"}}, {"result", "blocked"}});
    _log("pin_note", {{"description", "Ghim: dòng một\ndòng hai"}});
    const std::string text = read(settings::LOG_FILE());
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
    const std::string& file = settings::LOG_FILE();
    const std::string line = _log_line("x", {});
    ASSERT_TRUE(platform::write_file(file + ".1", "old"));
    ASSERT_TRUE(platform::write_file(file, std::string(LOG_MAX_BYTES - line.size(), 'a')));
    _log("x");
    EXPECT_EQ(platform::file_size(file), LOG_MAX_BYTES);
    EXPECT_EQ(read(file + ".1"), "old");
    _log("x");
    EXPECT_FALSE(platform::file_exists(file));
    EXPECT_EQ(platform::file_size(file + ".1"), LOG_MAX_BYTES + line.size());
    _log("x");
    EXPECT_EQ(platform::file_size(file), line.size());
}

TEST_F(ActionLog, MissingFolderLosesTheRecordSilently) {
    std::filesystem::remove_all(std::filesystem::u8path(settings::HOME_DIR()));
    EXPECT_NO_THROW(_log("x", {{"description", "y"}}));
    EXPECT_FALSE(platform::file_exists(settings::LOG_FILE()));
}

}  // namespace
}  // namespace hdb::server
