// Codex's config.toml, edited line by line.
#include "chatgpt_config/chatgpt_config.h"

#include "ai_clients/errors.h"
#include "ai_clients_testing/client_profile.h"
#include "json/write.h"
#include "package/commands.h"
#include "platform/paths.h"
#include "platform_testing/environment.h"
#include "settings/home.h"
#include "settings/settings.h"

namespace hdb::chatgpt_config {
namespace {

class CodexFile : public ai_clients::test::ClientProfile {
  protected:
    void SetUp() override {
        ClientProfile::SetUp();
        // Only SystemRoot of the variables that the table copies.
        saved.emplace(std::initializer_list<std::pair<std::string, std::optional<std::string>>>{
            {"SystemRoot", std::nullopt},
            {"APPDATA", std::nullopt},
            {"LOCALAPPDATA", std::nullopt},
            {"USERPROFILE", std::nullopt},
            {"HOME", std::nullopt},
            {"TEMP", std::nullopt},
            {"TMP", std::nullopt}});
        home = platform::join_path(profile, {"codex home"});
        platform::set_env("CODEX_HOME", home);
        platform::set_env("SystemRoot", "C:\\Windows");
    }
    std::string file() const { return platform::join_path(home, {"config.toml"}); }
    // Our table as connecting writes it, lines joined by `end`.
    static std::string table(std::string_view end) {
        return "[mcp_servers.halvenor-deskbridge]" + std::string(end) + "command = " +
               json::write_line(package::server_entry().get("command")->as_string()) +
               std::string(end) + "args = []" + std::string(end) +
               "env = { HDB_CLIENT = \"chatgpt\", SystemRoot = \"C:\\\\Windows\" }" +
               std::string(end) + "startup_timeout_sec = 60" + std::string(end) +
               "tool_timeout_sec = 200";
    }
    std::optional<platform::testing::ScopedEnvironment> saved;
    std::string home;
};

TEST_F(CodexFile, TheHomeAndTheTable) {
    EXPECT_EQ(config_path(), platform::join_path(home, {"config.toml"}));
    platform::set_env("CODEX_HOME", "");
    platform::set_env("USERPROFILE", profile);
    EXPECT_EQ(codex_home(), platform::join_path(profile, {".codex"}));
    platform::unset_env("USERPROFILE");
    platform::set_env("CODEX_HOME", home);
    EXPECT_EQ(codex_block(), table("\n"));
    // Names that are not bare keys are quoted ASCII-only; values keep their
    // characters, escaped by the JSON rules.
    platform::set_env("TEMP", "C:\\Tạm\\\"x\"\t\x7f");
    const std::string block = codex_block();
    EXPECT_NE(block.find(", TEMP = \"C:\\\\Tạm\\\\\\\"x\\\"\\t\\u007f\" }"), std::string::npos)
        << block;
}

TEST_F(CodexFile, TheWorkedExample) {
    write(file(),
          "[mcp_servers.notes]\ncommand = 'notes-server'\n\n"
          "[mcp_servers.halvenor-deskbridge] # old\ncommand = 'old.exe'\n"
          "[mcp_servers.halvenor-deskbridge.env]\nA = '1'\n\n[profile]\nmodel = 'x'\n");
    const std::string kept = "[mcp_servers.notes]\ncommand = 'notes-server'\n\n[profile]\nmodel = 'x'";
    ai_clients::set_disconnected("chatgpt");
    EXPECT_EQ(install(), file());
    EXPECT_EQ(read(file()), kept + "\n\n" + table("\n") + "\n");
    EXPECT_FALSE(ai_clients::is_disconnected("chatgpt"));
    EXPECT_TRUE(is_installed());
    const std::string installed = read(file());
    install();  // the same table again: byte for byte, backup refreshed
    EXPECT_EQ(read(file()), installed);
    EXPECT_EQ(read(file() + ".bak"), installed);
    EXPECT_EQ(uninstall(), file());
    EXPECT_EQ(read(file()), kept + "\n");
    EXPECT_EQ(read(file() + ".bak"), installed);
    EXPECT_TRUE(ai_clients::is_disconnected("chatgpt"));
    EXPECT_FALSE(in_config());
}

TEST_F(CodexFile, HowSingleLinesAreTaken) {
    const struct {
        const char* line;
        const char* outcome;  // "ours", "kept", "refused"
    } cases[] = {
        {"[ mcp_servers . \"halvenor-deskbridge\" ]", "ours"},
        {"[mcp_servers.'halvenor-deskbridge'.env]  # note", "ours"},
        {"[mcp_servers.halvenor-deskbridge-old]", "kept"},
        {"[[mcp_servers.halvenor-deskbridge]]", "kept"},
        {"halvenor-deskbridge = { command = 'x' }", "refused"},
        {"mcp_servers.halvenor-deskbridge.command = 'x'", "refused"},
        {"\"halvenor-deskbridge\".args = []", "refused"},
        {"'halvenor-deskbridge'.args = []", "kept"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("[mcp_servers]\n") + c.line + "\nx = 1\n";
        write(file(), text);
        const std::string outcome = [&]() -> std::string {
            try {
                return toml_without(text).had ? (install(), "ours") : (install(), "kept");
            } catch (const ai_clients::FormatError& error) {
                EXPECT_EQ(error.what(), "Halvenor Deskbridge đã được ghi tay trong " + file() +
                                            "; hãy sửa file đó bằng tay.");
                return "refused";
            }
        }();
        EXPECT_EQ(outcome, c.outcome) << c.line;
        if (outcome == "kept") {
            EXPECT_EQ(read(file()), text + "\n" + table("\n") + "\n") << c.line;
        } else if (outcome == "refused") {
            EXPECT_EQ(read(file()), text);
            EXPECT_THROW(uninstall(), ai_clients::FormatError);
            EXPECT_EQ(read(file()), text);
        }
    }
}

TEST_F(CodexFile, LineEndsAndTheByteOrderMarkStay) {
    const struct {
        std::string before;
        std::string after_install;
        std::string after_uninstall;
    } cases[] = {
        {"", table("\n") + "\n", table("\n") + "\n"},
        {"\xEF\xBB\xBF# mine\r\nx = 1\r\n", "\xEF\xBB\xBF# mine\r\nx = 1\r\n\r\n" + table("\r\n") + "\r\n",
         "\xEF\xBB\xBF# mine\r\nx = 1\r\n"},
        {"a = 1\r\nb = 2\nc = 3", "a = 1\r\nb = 2\r\nc = 3\r\n\r\n" + table("\r\n") + "\r\n",
         "a = 1\r\nb = 2\r\nc = 3\r\n"},
        {"a = 1\rb = 2\r", "a = 1\nb = 2\n\n" + table("\n") + "\n", "a = 1\nb = 2\n"},
        // Characters that TOML strings may hold do not end a line.
        {"s = \"a\vb\xC2\x85" "c\xE2\x80\xA8" "d\"\n[mcp_servers.halvenor-deskbridge]\nz = 1\n",
         "s = \"a\vb\xC2\x85" "c\xE2\x80\xA8" "d\"\n\n" + table("\n") + "\n",
         "s = \"a\vb\xC2\x85" "c\xE2\x80\xA8" "d\"\n"},
        {"[mcp_servers.halvenor-deskbridge]\n# gone\n\n[a]\n[mcp_servers.halvenor-deskbridge]\nq = 1\n \n",
         "[a]\n\n" + table("\n") + "\n", "[a]\n"},
    };
    for (const auto& c : cases) {
        if (c.before.empty()) {
            platform::remove_file(file());
        } else {
            write(file(), c.before);
        }
        install();
        EXPECT_EQ(read(file()), c.after_install) << c.before;
        uninstall();
        EXPECT_EQ(read(file()), c.before.empty() ? "\n" : c.after_uninstall) << c.before;
    }
    // Only our table, with a byte-order mark: one line end after the mark.
    write(file(), "\xEF\xBB\xBF[mcp_servers.halvenor-deskbridge]\r\nx = 1\r\n");
    uninstall();
    EXPECT_EQ(read(file()), "\xEF\xBB\xBF\r\n");
}

TEST_F(CodexFile, NothingToRemoveTouchesNothing) {
    uninstall();
    EXPECT_FALSE(platform::file_exists(file()));
    EXPECT_FALSE(platform::is_directory(home));
    EXPECT_TRUE(ai_clients::is_disconnected("chatgpt"));
    write(file(), "x = 1");
    uninstall();
    EXPECT_EQ(read(file()), "x = 1");
    EXPECT_FALSE(platform::file_exists(file() + ".bak"));
}

TEST_F(CodexFile, AFileThatCannotBeReadOrDecodedIsNeverReplaced) {
    write(file(), "name = \"\xff\"\n");
    EXPECT_THROW(in_config(), ai_clients::FormatError);
    EXPECT_THROW(install(), ai_clients::FormatError);
    EXPECT_THROW(uninstall(), ai_clients::FormatError);
    EXPECT_EQ(read(file()), "name = \"\xff\"\n");
    // A configuration that is there but cannot be read is not an empty one.
    platform::remove_file(file());
    ASSERT_TRUE(platform::create_directories(file()));
    EXPECT_FALSE(in_config());
    EXPECT_THROW(install(), ai_clients::SystemError);
    EXPECT_TRUE(platform::is_directory(file()));
}

TEST_F(CodexFile, RepairFollowsTheSettingsAndTheMarker) {
    EXPECT_FALSE(repair());
    install();
    settings::Settings::update([](settings::Settings& s) { s.set_connected("chatgpt", true); });
    write(file(), "x = 1\n");
    EXPECT_TRUE(repair());
    EXPECT_TRUE(in_config());
    write(file(), "x = 1\n");
    ai_clients::set_disconnected("chatgpt");
    EXPECT_FALSE(repair());
    EXPECT_EQ(read(file()), "x = 1\n");
}

}  // namespace
}  // namespace hdb::chatgpt_config
