// Reading and rewriting the clients' files, and their JSON form.
#include "ai_clients/client_files.h"

#include "ai_clients/errors.h"
#include "ai_clients_testing/client_profile.h"
#include "json/parse.h"
#include "platform/paths.h"
#include "platform_testing/environment.h"
#include "platform_testing/links.h"
#include "platform_testing/replacement.h"
#include "settings/home.h"
#include "settings/identity.h"

namespace hdb::ai_clients {
namespace {

class ClientFiles : public test::ClientProfile {
  protected:
    std::string file() const { return platform::join_path(roaming, {"Client", "config.json"}); }
};

TEST_F(ClientFiles, OnlyAMissingFileReadsAsNothing) {
    EXPECT_EQ(read_client_file(file()), std::nullopt);
    write(file(), "{}");
    EXPECT_EQ(read_client_file(file()), "{}");
    // A file that cannot be read is not an empty one.
    ASSERT_TRUE(platform::create_directories(platform::join_path(roaming, {"Folder.json"})));
    EXPECT_THROW(read_client_file(platform::join_path(roaming, {"Folder.json"})), SystemError);
    EXPECT_THROW(read_servers_file(platform::join_path(roaming, {"Folder.json"}), false),
                 SystemError);
    EXPECT_FALSE(servers_file_has_entry(platform::join_path(roaming, {"Folder.json"}), false));
}

TEST_F(ClientFiles, RewriteBacksUpFirstAndCreatesTheFolder) {
    rewrite_client_file(file(), file() + ".bak", "first");
    EXPECT_EQ(read(file()), "first");
    EXPECT_FALSE(platform::file_exists(file() + ".bak"));  // nothing to back up
    rewrite_client_file(file(), file() + ".bak", "second");
    rewrite_client_file(file(), file() + ".bak", "third");
    EXPECT_EQ(read(file()), "third");
    EXPECT_EQ(read(file() + ".bak"), "second");  // the state before the last edit
}

TEST_F(ClientFiles, AFailedWriteLeavesTheFileAsItWas) {
    write(file(), "{\"mine\": 1}");
    // The disk fills up half way: the file is truncated and part written.
    const platform::testing::ScopedReplacement half_written(
        file_writer(), [](const std::string& path, std::string_view bytes) {
            platform::write_file(path, bytes.substr(0, bytes.size() / 2));
            return false;
        });
    EXPECT_THROW(rewrite_client_file(file(), file() + ".bak", "{\"new\": 2, \"more\": 3}"),
                 SystemError);
    EXPECT_EQ(read(file()), "{\"mine\": 1}");
    EXPECT_EQ(read(file() + ".bak"), "{\"mine\": 1}");
    // A new file that could not be written is not left half written.
    const std::string fresh = platform::join_path(roaming, {"Other", "config.json"});
    EXPECT_THROW(rewrite_client_file(fresh, fresh + ".bak", "{\"new\": 2}"), SystemError);
    EXPECT_FALSE(platform::file_exists(fresh));
}

TEST_F(ClientFiles, TheServersFileIsAnObjectWithAServersObject) {
    const struct {
        std::string text;
        bool skip_bom;
        const char* outcome;  // "ok", "format" or the shape error
    } cases[] = {
        {"", false, "ok"},
        {" \r\n\t ", false, "ok"},
        {R"({"a": 1, "mcpServers": {}})", false, "ok"},
        {"\xEF\xBB\xBF{}", false, "format"},
        {"\xEF\xBB\xBF{}", true, "ok"},
        {"{} // note", false, "format"},
        {R"({"a": 1,})", false, "format"},
        {"{\"a\": \"\xff\"}", false, "format"},
        {"[]", false, "shape"},
        {R"({"mcpServers": null})", false, "shape"},
        {R"({"mcpServers": []})", true, "shape"},
    };
    for (const auto& c : cases) {
        write(file(), c.text);
        const std::string outcome = [&]() -> std::string {
            try {
                read_servers_file(file(), c.skip_bom);
                return "ok";
            } catch (const FormatError& error) {
                return error.what() == kServersShapeError ? "shape" : "format";
            }
        }();
        EXPECT_EQ(outcome, c.outcome) << c.text;
    }
}

TEST_F(ClientFiles, EntriesKeepTheirPlaceAndTheTextIsClaudesForm) {
    json::Value config = json::parse(
        R"({"theme": "tối", "mcpServers": {"a": {}, "halvenor-deskbridge": 1, "z": []}})");
    put_entry(config, json::Object{{{"command", "C:\\Program Files\\x.exe"}}});
    EXPECT_EQ(
        servers_file_text(config),
        "{\r\n  \"theme\": \"tối\",\r\n  \"mcpServers\": {\r\n    \"a\": {},\r\n"
        "    \"halvenor-deskbridge\": {\r\n      \"command\": \"C:\\\\Program Files\\\\x.exe\"\r\n"
        "    },\r\n    \"z\": []\r\n  }\r\n}");
    EXPECT_TRUE(remove_entry(config));
    EXPECT_FALSE(remove_entry(config));
    EXPECT_EQ(servers_file_text(config),
              "{\r\n  \"theme\": \"tối\",\r\n  \"mcpServers\": {\r\n    \"a\": {},\r\n"
              "    \"z\": []\r\n  }\r\n}");
    json::Value bare = json::Object{{{"x", 1}}};
    put_entry(bare, 2);
    EXPECT_EQ(
        servers_file_text(bare),
        "{\r\n  \"x\": 1,\r\n  \"mcpServers\": {\r\n    \"halvenor-deskbridge\": 2\r\n  }\r\n}");
}

TEST_F(ClientFiles, TheInheritedEnvironmentIsTheSetOnesInOrder) {
    const platform::testing::ScopedEnvironment saved({{"SystemRoot", std::nullopt},
                                                      {"HOME", std::nullopt},
                                                      {"TEMP", std::nullopt},
                                                      {"TMP", std::nullopt}});
    platform::set_env("TEMP", "");
    platform::set_env("TMP", "C:\\T");
    platform::set_env("SystemRoot", "C:\\Windows");
    json::Object env{{{"HDB_CLIENT", "chatgpt"}, {"APPDATA", "given"}}};
    add_inherited_environment(env);
    std::vector<std::string> names;
    for (const auto& [name, value] : env) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"HDB_CLIENT", "APPDATA", "SystemRoot",
                                               "LOCALAPPDATA", "USERPROFILE", "TMP"}));
    EXPECT_EQ(env.find("APPDATA")->as_string(), "given");
    EXPECT_EQ(env.find("LOCALAPPDATA")->as_string(), local);
}

TEST_F(ClientFiles, TheMarkerComesAndGoes) {
    EXPECT_FALSE(is_disconnected("chatgpt"));
    set_disconnected("chatgpt");
    set_disconnected("chatgpt");  // again: no error
    EXPECT_TRUE(is_disconnected("chatgpt"));
    EXPECT_EQ(read(settings::disconnect_file("chatgpt")), "");
    EXPECT_FALSE(is_disconnected("claude"));
    clear_disconnected("chatgpt");
    clear_disconnected("chatgpt");  // a missing marker is no error
    EXPECT_FALSE(is_disconnected("chatgpt"));
}

// A link planted at the marker's name is replaced, never written through.
TEST_F(ClientFiles, TheMarkerIsNeverWrittenThroughALinkAtItsName) {
    settings::ensure_home();
    const std::string marker = settings::disconnect_file("chatgpt");
    for (const auto& [planted, bytes] :
         platform::testing::written_over_links(marker, [] { set_disconnected("chatgpt"); })) {
        EXPECT_EQ(bytes, "") << platform::testing::planted_name(planted);
    }
    EXPECT_TRUE(is_disconnected("chatgpt"));
}

}  // namespace
}  // namespace hdb::ai_clients
