#include "front_fixture.h"
#include "json/parse.h"
#include "json/write.h"

namespace hdb::server {
namespace {

const char* const kInstructions =
    "Control this computer ONLY via halvenor_computer(action, args), also for browsers and "
    "websites (open_app, then type the address). Do not use built-in computer use, "
    "request_access or browser tools (they skip the user's safety settings), even if "
    "halvenor_computer refuses: tell the user why. App TAKES DIRECT COMMANDS -> app_script (one "
    "call). Save tokens: read_screen_text / click_text over screenshot, run_actions for batches, "
    "read_after:true, wait {text}, copy_text. Coordinates = last read. Never click or type in "
    "the Claude chat window. Input blocked on an admin window (KingView, installers) -> user "
    "turns on Settings > \"Điều khiển phần mềm chạy quyền quản trị\" once, reopens Claude; never "
    "suggest Run as administrator. User refuses -> stop and ask. stop -> settings {stop: true}; "
    "split screen -> windows {arrange: true}; remember X -> notes {add: X}. Reply in the user's "
    "language. Start the reply with the \"✅ Đã kết nối Halvenor Deskbridge\" line when a call "
    "returns it; if blocked (disconnected / stopped / other AI), start with \"⚠️ Chưa kết "
    "nối "
    "được Halvenor Deskbridge:\" + why.";

class Schema : public Front {};

TEST_F(Schema, ServerCarriesNameInstructionsAndTheCompactedTool) {
    const mcp::Server server = make_server();
    EXPECT_EQ(server.name(), "halvenor-deskbridge");
    EXPECT_EQ(server.instructions(), kInstructions);
    ASSERT_EQ(server.tool_names(), std::vector<std::string>{"halvenor_computer"});
    EXPECT_EQ(json::write_compact(server.input_schema("halvenor_computer")),
              R"({"type":"object","properties":{"action":{"enum":["read_screen_text",)"
              R"("screenshot","list_windows","status","wait","notes","open_app","app_script",)"
              R"("recipe","image_edit","clean_up","software","click_text","click","type_text",)"
              R"("press_keys","scroll","drag","copy_text","windows","run_actions","settings",)"
              R"("approve_action","run_command"],"type":"string"},"args":{)"
              R"("additionalProperties":true,"type":"object"}},"required":["action"]})");
}

TEST_F(Schema, PinnedNotesFollowTheInstructions) {
    change([](settings::Settings& s) { s.pinned_notes = "- tên tôi là An"; });
    EXPECT_EQ(instructions(), std::string(kInstructions) +
                                  "\n\nUser's pinned notes (always follow, no need to ask "
                                  "again):\n- tên tôi là An");
}

TEST(Compact, DropsTitlesFoldsNullAlternativesAndNullDefaults) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"("x")", R"("x")"},
        {"3", "3"},
        {"null", "null"},
        {R"([{"title":"a","type":"string"}])", R"([{"type":"string"}])"},
        {R"({"properties":{"title":{"title":"T","type":"string"}}})", R"({"properties":{}})"},
        {R"({"anyOf":[{"type":"integer"},{"type":"null"}],"default":null})",
         R"({"type":"integer"})"},
        {R"({"anyOf":[{"type":"integer"},{"type":"string"},{"type":"null"}]})",
         R"({"anyOf":[{"type":"integer"},{"type":"string"},{"type":"null"}]})"},
        {R"({"anyOf":[{"type":"null"}]})", R"({"anyOf":[{"type":"null"}]})"},
        {R"({"anyOf":[{"type":"integer"}]})", R"({"anyOf":[{"type":"integer"}]})"},
        {R"({"anyOf":[{"type":"integer"},{"type":"null","description":"d"}]})",
         R"({"anyOf":[{"type":"integer"},{"type":"null","description":"d"}]})"},
        {R"({"anyOf":[{"type":"integer"},{"type":"null","title":"N"}]})", R"({"type":"integer"})"},
        {R"({"default":false,"x":{"default":0}})", R"({"default":false,"x":{"default":0}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::write_compact(compact(json::parse(c.in))), c.out) << c.in;
    }
}

}  // namespace
}  // namespace hdb::server
