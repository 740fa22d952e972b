// Claude Desktop's configuration files: which ones, and what connecting and
// disconnecting write into them.
#include "claude_config/claude_config.h"

#include <filesystem>
#include <thread>

#include "ai_clients/errors.h"
#include "ai_clients_testing/client_profile.h"
#include "ai_clients_testing/folder_time.h"
#include "json/write.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform_testing/replacement.h"
#include "settings/home.h"
#include "settings/settings.h"

namespace hdb::claude_config {
namespace {

namespace fs = std::filesystem;

std::string beside_me(std::string_view name) {
    const std::string self = platform::executable_path().value();
    return self.substr(0, self.find_last_of("\\/") + 1) + std::string(name);
}

// Our entry as connecting writes it, at the depth of "mcpServers" members.
std::string entry_lines() {
    return "    \"halvenor-deskbridge\": {\r\n      \"command\": " +
           json::write_line(beside_me("HalvenorDeskbridge-Server.exe")) +
           ",\r\n      \"args\": [],\r\n      \"env\": {\r\n        \"HDB_CLIENT\": \"claude\"\r\n"
           "      }\r\n    }";
}

class ClaudeFiles : public ai_clients::test::ClientProfile {
  protected:
    std::string legacy() const {
        return platform::join_path(roaming, {"Claude", "claude_desktop_config.json"});
    }
    std::string profile_dir(std::string_view name) const {
        return platform::join_path(local, {"Claude-Data", name});
    }
    std::string package_file(std::string_view name) const {
        return platform::join_path(local, {"Packages", name, "LocalCache", "Roaming", "Claude",
                                           "claude_desktop_config.json"});
    }
    static void make_folder(const std::string& path, int hours_ago) {
        ASSERT_TRUE(platform::create_directories(path));
        ASSERT_TRUE(ai_clients::test::set_folder_age(path, std::chrono::hours(hours_ago)));
    }
    static bool marker() { return platform::file_exists(settings::claude_disconnect_file()); }
};

TEST_F(ClaudeFiles, WithoutClaudeFoldersTheLegacyFileIsCreated) {
    EXPECT_EQ(config_paths(), std::vector<std::string>{legacy()});
    EXPECT_EQ(all_config_paths(), std::vector<std::string>{legacy()});
    ai_clients::set_disconnected("claude");
    EXPECT_EQ(install(), legacy());
    EXPECT_EQ(read(legacy()), "{\r\n  \"mcpServers\": {\r\n" + entry_lines() + "\r\n  }\r\n}");
    EXPECT_FALSE(platform::file_exists(legacy() + ".bak"));
    EXPECT_FALSE(marker());
    EXPECT_TRUE(in_config());
    EXPECT_TRUE(is_installed());
    ai_clients::set_disconnected("claude");
    EXPECT_TRUE(in_config());
    EXPECT_FALSE(is_installed());
}

TEST_F(ClaudeFiles, ConnectingKeepsEverythingElseInItsPlace) {
    const std::string before =
        "{\n\t\"theme\": \"tối\",\n\t\"mcpServers\": {\"notes\": {\"command\": \"n\"}, "
        "\"halvenor-deskbridge\": {\"command\": \"old\"}, \"z\": {}},\n\t\"n\": [1, 2.5]\n}\n";
    write(legacy(), before);
    install();
    EXPECT_EQ(read(legacy()),
              "{\r\n  \"theme\": \"tối\",\r\n  \"mcpServers\": {\r\n    \"notes\": {\r\n"
              "      \"command\": \"n\"\r\n    },\r\n" +
                  entry_lines() +
                  ",\r\n    \"z\": {}\r\n  },\r\n  \"n\": [\r\n    1,\r\n    2.5\r\n  ]\r\n}");
    EXPECT_EQ(read(legacy() + ".bak"), before);
    // Disconnecting leaves an empty server list.
    write(legacy(), R"({"mcpServers": {"halvenor-deskbridge": {}}})");
    EXPECT_EQ(uninstall(), legacy());
    EXPECT_EQ(read(legacy()), "{\r\n  \"mcpServers\": {}\r\n}");
    EXPECT_TRUE(marker());
    EXPECT_TRUE(leftover_configs().empty());
}

TEST_F(ClaudeFiles, BlankFilesAreEmptyAndMalformedOnesAreRefused) {
    write(legacy(), " \r\n");
    install();
    EXPECT_EQ(read(legacy() + ".bak"), " \r\n");
    EXPECT_EQ(read(legacy()), "{\r\n  \"mcpServers\": {\r\n" + entry_lines() + "\r\n  }\r\n}");
    for (const std::string text :
         {"\xEF\xBB\xBF{\"mcpServers\": {\"halvenor-deskbridge\": {}}}",
          "{\"mcpServers\": {\"halvenor-deskbridge\": {}}, // mine\n}", "[{}]",
          "{\"mcpServers\": {\"halvenor-deskbridge\": {}},}", "{\"mcpServers\": 5}"}) {
        write(legacy(), text);
        platform::remove_file(legacy() + ".bak");
        ai_clients::set_disconnected("claude");
        EXPECT_THROW(install(), ai_clients::FormatError) << text;
        EXPECT_EQ(read(legacy()), text);
        EXPECT_FALSE(platform::file_exists(legacy() + ".bak"));
        EXPECT_TRUE(marker());
        EXPECT_FALSE(in_config());
        EXPECT_NO_THROW(uninstall());  // skipped
        EXPECT_EQ(read(legacy()), text);
        EXPECT_TRUE(leftover_configs().empty());
    }
}

TEST_F(ClaudeFiles, TheNewestProfileIsPrimaryAndPackagesNeedAFile) {
    make_folder(profile_dir("claude_old"), 20);
    make_folder(profile_dir("CLAUDE_new"), 1);
    make_folder(profile_dir("other"), 0);
    write(profile_dir("claude_file"), "not a folder");
    write(package_file("Claude_pkg1"), "{}");
    ASSERT_TRUE(platform::create_directories(platform::parent_folder(package_file("Claude_pkg2"))));
    write(package_file("Other_pkg"), "{}");
    const std::string newest =
        platform::join_path(profile_dir("CLAUDE_new"), {"claude_desktop_config.json"});
    const std::string oldest =
        platform::join_path(profile_dir("claude_old"), {"claude_desktop_config.json"});
    const std::vector<std::string> targets = {newest, oldest, package_file("Claude_pkg1")};
    EXPECT_EQ(config_paths(), targets);
    EXPECT_EQ(config_path(), newest);
    std::vector<std::string> known = targets;
    known.push_back(legacy());
    EXPECT_EQ(all_config_paths(), known);

    EXPECT_EQ(install(), newest);
    for (const std::string& path : targets) {
        EXPECT_NE(read(path).find("HDB_CLIENT"), std::string::npos) << path;
    }
    EXPECT_FALSE(platform::file_exists(legacy()));  // not created beside other folders
    // A legacy file that exists is a target too, and the one that disconnecting
    // still cleans when it held the entry alone.
    write(legacy(), R"({"mcpServers": {"halvenor-deskbridge": {}}})");
    EXPECT_EQ(config_paths().back(), legacy());
    // Writing a file made its profile folder the newest.
    EXPECT_EQ(leftover_configs(), all_config_paths());
    EXPECT_EQ(leftover_configs().size(), 4u);
    uninstall();
    EXPECT_TRUE(leftover_configs().empty());
}

TEST_F(ClaudeFiles, AFailedEditStopsAndKeepsTheMarkerSafe) {
    const std::string first =
        platform::join_path(profile_dir("claude_b"), {"claude_desktop_config.json"});
    const std::string second =
        platform::join_path(profile_dir("claude_a"), {"claude_desktop_config.json"});
    write(second, "{\"mcpServers\": {\"other\": {}}}");
    make_folder(profile_dir("claude_a"), 2);
    make_folder(profile_dir("claude_b"), 1);
    ai_clients::set_disconnected("claude");
    {
        const platform::testing::ScopedReplacement second_fails(
            ai_clients::file_writer(), [&](const std::string& path, std::string_view bytes) {
                return path != second && platform::overwrite_file(path, bytes);
            });
        EXPECT_THROW(install(), ai_clients::SystemError);
        // written before the failure
        EXPECT_EQ(leftover_configs(), std::vector<std::string>{first});
        EXPECT_EQ(read(second), "{\"mcpServers\": {\"other\": {}}}");
        EXPECT_TRUE(marker());  // not every file holds the entry: still refused
    }

    install();
    EXPECT_FALSE(marker());
    // The first edit fails: the loop stops there, every file keeps the entry.
    const platform::testing::ScopedReplacement every_write_fails(
        ai_clients::file_writer(), [](const std::string&, std::string_view) { return false; });
    EXPECT_THROW(uninstall(), ai_clients::SystemError);
    EXPECT_TRUE(marker());
    EXPECT_EQ(leftover_configs().size(), 2u);
}

TEST_F(ClaudeFiles, RepairRewritesOnlyAConnectedClientsLostEntry) {
    EXPECT_FALSE(repair());  // never connected
    run_install_option({"HalvenorDeskbridge.exe", "--uninstall-claude", "--install-claude"});
    EXPECT_TRUE(is_installed());
    const settings::Settings stored = settings::Settings::load();
    EXPECT_EQ(stored.connected_ais, std::vector<std::string>{"claude"});
    EXPECT_EQ(stored.active_ai, "claude");
    EXPECT_FALSE(repair());  // nothing lost

    write(legacy(), "{}");  // Claude Desktop rewrote its file
    {
        // Another panel process (a one-shot option) is editing: no repair.
        platform::ManualClock time;
        const platform::ScopedClock use(time);
        const platform::FileLock other(settings::claude_disconnect_file(), 0);
        ASSERT_TRUE(other.locked());
        EXPECT_FALSE(repair());
        EXPECT_EQ(read(legacy()), "{}");
    }
    EXPECT_TRUE(repair());
    EXPECT_TRUE(in_config());

    // A disconnect on another thread is never undone by a repair.
    write(legacy(), "{}");
    std::thread panel([] { EXPECT_TRUE(run_install_option({"x", "--uninstall-claude"})); });
    panel.join();
    EXPECT_FALSE(repair());
    EXPECT_FALSE(in_config());
    EXPECT_EQ(settings::Settings::load().connected_ais, std::vector<std::string>{});
    EXPECT_FALSE(run_install_option({"x", "--restart-claude", "--install-claude=1"}));
}

}  // namespace
}  // namespace hdb::claude_config
