#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "elevation/bridge.h"
#include "json/parse.h"
#include "path_key.h"
#include "settings/home.h"
#include "settings_testing/data_folder.h"

namespace hdb::elevation {
namespace {

TEST(BridgeRequest, IsOneLineWithTheFiveKeysInOrder) {
    const BridgeRequest request{51234, "ab\xc3\xa9", 4321, 1700000000.25, "chatgpt"};
    EXPECT_EQ(request_text(request),
              "{\"port\": 51234, \"token\": \"ab\\u00e9\", \"pid\": 4321, \"t\": 1700000000.25, "
              "\"client\": \"chatgpt\"}");
}

struct Conversion {
    const char* request;
    bool accepted;
    int64_t port = 0;
    std::string client = "claude";
};

TEST(BridgeRequest, ValuesAreConvertedNotTypeTested) {
    const std::vector<Conversion> cases = {
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1.5, "client": "chatgpt"})", true, 5000,
         "chatgpt"},
        {R"({"port": " 5000 ", "token": "t", "pid": "7", "t": "1.5"})", true, 5000},
        {R"({"port": 5000.9, "token": "t", "pid": 7.2, "t": 1})", true, 5000},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1, "client": null})", true, 5000},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1, "client": false})", true, 5000},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1, "client": 0})", true, 5000},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1, "client": ""})", true, 5000},
        // What cannot be converted, or must not reach an elevated process.
        {R"({"port": "50x", "token": "t", "pid": 7, "t": 1})", false},
        {R"({"port": 70000, "token": "t", "pid": 7, "t": 1})", false},
        {R"({"port": -1, "token": "t", "pid": 7, "t": 1})", false},
        {R"({"port": 5000, "token": "t", "pid": 7})", false},
        {R"({"port": 5000, "pid": 7, "t": 1})", false},
        {R"({"port": 5000, "token": 12, "pid": 7, "t": 1})", false},
        {R"({"port": 5000, "token": "t", "pid": "99999999999999999999", "t": 1})", false},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": "soon"})", false},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1, "client": "..\\..\\Windows"})", false},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1, "client": "a/b"})", false},
        {R"({"port": 5000, "token": "t", "pid": 7, "t": 1, "client": true})", false},
        {R"([5000, "t", 7, 1])", false},
    };
    for (const Conversion& c : cases) {
        const std::optional<BridgeRequest> got = convert_request(json::parse(c.request));
        ASSERT_EQ(got.has_value(), c.accepted) << c.request;
        if (got) {
            EXPECT_EQ(got->port, c.port) << c.request;
            EXPECT_EQ(got->pid, 7) << c.request;
            EXPECT_EQ(got->token, "t") << c.request;
            EXPECT_EQ(got->client, c.client) << c.request;
        }
    }
}

using RequestFile = settings::testing::DataFolder;

TEST_F(RequestFile, LivesInTheDataFolder) {
    const std::string path = request_file();
    EXPECT_TRUE(path.starts_with(settings::testing::test_home())) << path;
    EXPECT_TRUE(path.ends_with("admin-bridge.json")) << path;
    EXPECT_EQ(path.size(), settings::testing::test_home().size() + 18) << path;
}

TEST(Token, IsSixtyFourLowerCaseHexDigitsAndNewEachTime) {
    const std::string token = new_token();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(new_token(), token);
    EXPECT_EQ(token_line(token), token + "\n");
    EXPECT_EQ(token_line(token).size(), 65u);
}

TEST(Token, OnlyTheExactLineIsTheSame) {
    const std::string line = token_line(std::string(64, 'a'));
    EXPECT_TRUE(same_secret(line, line));
    for (const std::string& other : {std::string(64, 'a'),              // no line feed
                                     std::string(64, 'a') + "\r\n",     // CR-LF
                                     line + "x", "b" + line.substr(1),  // longer, first differs
                                     line.substr(0, 64) + "\r", std::string()}) {
        EXPECT_FALSE(same_secret(other, line)) << other;
    }
}

TEST(Pump, CopiesEveryChunkInOrderAndStopsAtTheEnd) {
    std::vector<std::string> chunks = {std::string(65536, 'x'), "a", std::string(3, '\0')};
    size_t next = 0;
    std::string copied;
    int done = 0;
    pump(
        [&]() -> std::optional<std::string> {
            return next < chunks.size() ? chunks[next++] : std::string();
        },
        [&](std::string_view bytes) {
            copied += bytes;
            return true;
        },
        [&] { ++done; });
    EXPECT_EQ(copied, chunks[0] + chunks[1] + chunks[2]);
    EXPECT_EQ(done, 1);
}

TEST(Pump, AFailureOnEitherSideEndsIt) {
    int done = 0;
    int writes = 0;
    const auto count_done = [&] { ++done; };
    pump([] { return std::optional<std::string>("x"); },
         [&](std::string_view) { return ++writes < 3; }, count_done);
    EXPECT_EQ(writes, 3);
    pump([] { return std::optional<std::string>(); }, [](std::string_view) { return true; },
         count_done);
    pump([]() -> std::optional<std::string> { throw std::runtime_error("broken pipe"); },
         [](std::string_view) { return true; }, count_done);
    pump([] { return std::optional<std::string>("x"); },
         [](std::string_view) -> bool { throw std::runtime_error("reset"); }, count_done);
    EXPECT_EQ(done, 4);
}

TEST(PathKey, SpellingsOfOnePathAreOneKey) {
    const std::string key = path_key("C:\\Program Files\\Halvenor\\HalvenorDeskbridge-Server.exe");
    EXPECT_EQ(key, "c:\\program files\\halvenor\\halvenordeskbridge-server.exe");
    for (const char* same :
         {"c:/program files/halvenor/HalvenorDeskbridge-Server.EXE",
          "C:\\Program Files\\\\Halvenor\\.\\HalvenorDeskbridge-Server.exe",
          "C:\\Program Files\\Other\\..\\Halvenor\\HalvenorDeskbridge-Server.exe"}) {
        EXPECT_EQ(path_key(same), key) << same;
    }
    EXPECT_NE(path_key("C:\\Program Files\\Halvenor\\HalvenorDeskbridge.exe"), key);
    EXPECT_EQ(path_key("D:\\data\\"), "d:\\data");
    EXPECT_EQ(path_key("D:\\"), "d:\\");
    EXPECT_EQ(path_key("\\\\server\\share\\x"), "\\\\server\\share\\x");
}

}  // namespace
}  // namespace hdb::elevation
