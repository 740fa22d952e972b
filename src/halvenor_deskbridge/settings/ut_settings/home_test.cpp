#include "data_folder.h"

namespace hdb::settings {
namespace {

TEST(ResolveHome, AnEmptyHdbHomeCountsAsUnset) {
    const std::string profile = "/home/an";
    EXPECT_EQ(resolve_home("D:\\Data", profile), "D:\\Data");
    const std::string fallback = resolve_home(std::nullopt, profile);
    EXPECT_EQ(fallback.substr(0, profile.size()), profile);
    EXPECT_EQ(fallback.substr(profile.size() + 1), ".halvenor-deskbridge");
    EXPECT_EQ(resolve_home("", profile), fallback);
}

std::string name_in_home(const std::string& path) {
    EXPECT_EQ(path.substr(0, home_dir().size()), home_dir());
    return path.substr(home_dir().size() + 1);
}

using Markers = DataFolder;

TEST_F(Markers, NameTheFilesOfEachClient) {
    EXPECT_EQ(name_in_home(disconnect_file()), "DISCONNECTED");
    EXPECT_EQ(claude_disconnect_file(), disconnect_file("claude"));
    EXPECT_EQ(name_in_home(disconnect_file("chatgpt")), "DISCONNECTED-chatgpt");
    EXPECT_EQ(name_in_home(alive_file("antigravity")), "running-antigravity.json");
    EXPECT_EQ(name_in_home(alive_file("my.client_2-b")), "running-my.client_2-b.json");
    EXPECT_EQ(name_in_home(settings_file()), "settings.json");
    EXPECT_EQ(name_in_home(stop_file()), "STOP");
    EXPECT_EQ(name_in_home(log_file()), "actions.log");
}

// A client key comes from the command line or the environment; one that
// is not a plain name must not lead a marker out of the data folder.
TEST_F(Markers, KeepKeysThatAreNotPlainNamesInsideTheFolder) {
    const char* keys[] = {"..\\..\\x", "../x", "a/b", "..", "x.", "", "c:x", "tên", "a b"};
    for (const char* key : keys) {
        for (const std::string& path : {alive_file(key), disconnect_file(key)}) {
            const std::string name = name_in_home(path);
            EXPECT_EQ(name.find_first_of("\\/: "), std::string::npos) << key << " -> " << name;
            EXPECT_EQ(name.find(".."), std::string::npos) << key << " -> " << name;
        }
    }
    EXPECT_NE(alive_file("../x"), alive_file("..\\x"));
    EXPECT_EQ(alive_file("a/b"), alive_file("a/b"));
}

// A long plain key would make names too long for the file system: no
// running marker, and no disconnect marker that the panel could create.
TEST_F(Markers, KeepLongKeysShortEnoughToBeMade) {
    const std::string longest(64, 'k');
    EXPECT_EQ(name_in_home(alive_file(longest)), "running-" + longest + ".json");
    const std::string too_long(300, 'k');
    for (const std::string& path : {alive_file(too_long), disconnect_file(too_long)}) {
        EXPECT_LT(name_in_home(path).size(), 64u) << path;
    }
    EXPECT_NE(alive_file(too_long), alive_file(std::string(301, 'k')));
    ensure_home();
    EXPECT_TRUE(platform::write_file(disconnect_file(too_long), ""));
    EXPECT_TRUE(platform::file_exists(disconnect_file(too_long)));
}

TEST_F(Markers, StopIsAnEmptyFileThatComesAndGoes) {
    EXPECT_FALSE(is_stopped());
    set_stopped(false);  // nothing to delete: no error
    set_stopped(true);
    set_stopped(true);
    EXPECT_TRUE(is_stopped());
    EXPECT_EQ(read_bytes(stop_file()), "");
    set_stopped(false);
    EXPECT_FALSE(is_stopped());
}

}  // namespace
}  // namespace hdb::settings
