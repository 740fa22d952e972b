// The program's own command lines.
#include "package/commands.h"

#include <gtest/gtest.h>

#include "json/write.h"
#include "platform/console.h"
#include "platform/files.h"

namespace hdb::package {
namespace {

std::string beside_me(std::string_view name) {
    const std::string self = platform::executable_path().value();
    return self.substr(0, self.find_last_of("\\/") + 1) + std::string(name);
}

TEST(Commands, TheEntryAndThePanelCommandLieBesideThisProgram) {
    EXPECT_EQ(json::write_compact(server_entry()),
              "{\"command\":" + json::write_compact(beside_me("HalvenorDeskbridge-Server.exe")) +
                  ",\"args\":[],\"env\":{\"HDB_CLIENT\":\"claude\"}}");
    json::Value codex = server_entry("chatgpt");
    EXPECT_EQ(codex.get("env")->get("HDB_CLIENT")->as_string(), "chatgpt");
    EXPECT_EQ(codex.get("command")->as_string(), server_entry().get("command")->as_string());
#ifdef _WIN32
    EXPECT_EQ(gui_command(), std::vector<std::string>{beside_me("HalvenorDeskbridge.exe")});
#else
    EXPECT_EQ(gui_command(), std::vector<std::string>{beside_me("HalvenorDeskbridge")});
#endif
}

// The server's open_panel starts this command: it names the panel program
// this build makes (natively without ".exe").
TEST(Commands, ThePanelCommandNamesTheBuiltPanel) {
    EXPECT_TRUE(platform::file_exists(gui_command().front())) << gui_command().front();
}

}  // namespace
}  // namespace hdb::package
