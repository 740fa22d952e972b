#include "mcp/server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "json/parse.h"
#include "json/write.h"

namespace hdb::mcp {
namespace {

using json::Object;
using json::Value;

// Collects the server's messages; a test may wait for one to appear.
class Recorder {
  public:
    MessageSink sink() {
        return [this](std::string_view part) {
            std::lock_guard lock(mutex_);
            pending_ += part;
            for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                messages_.push_back(json::parse(pending_.substr(0, end)));
                pending_.erase(0, end + 1);
            }
            changed_.notify_all();
        };
    }
    // Waits (bounded, so a fault fails instead of hanging) for a message with this id.
    bool wait_for_id(const Value& id) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return find(id) != nullptr; });
    }
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }
    std::vector<Value> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

  private:
    const Value* find(const Value& id) const {
        for (const Value& m : messages_) {
            if (const Value* i = m.get("id"); i && *i == id)
                return &m;
        }
        return nullptr;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Value> messages_;
    std::string pending_;  // the parts of a line not yet ended
};

std::string request(Value id, std::string_view method, Value params = Object{}) {
    return json::write_compact(Object{{{"jsonrpc", "2.0"},
                                       {"id", std::move(id)},
                                       {"method", method},
                                       {"params", std::move(params)}}});
}

std::string call(Value id, std::string_view tool, Value arguments = Object{}) {
    return request(std::move(id), "tools/call",
                   Object{{{"name", tool}, {"arguments", std::move(arguments)}}});
}

class ServerTest : public ::testing::Test {
  protected:
    ServerTest() : server("test-server", "1.2.3", "Dùng công cụ echo.") {
        Tool echo;
        echo.name = "echo";
        echo.input_schema = Object{{{"type", "object"}, {"title", "x"}}};
        echo.annotations.set("readOnlyHint", true);
        echo.handler = [](const Value& args) {
            const Value* text = args.get("text");
            if (!text || !text->is_string())
                throw ToolError("Thiếu văn bản");
            if (text->as_string() == "boom")
                throw std::runtime_error("boom");
            if (text->as_string() == "image") {
                return CallResult{
                    {Content::text_item("ảnh"), Content::image_item("\x89PNG\r\n", "image/png")}};
            }
            return CallResult::text(text->as_string());
        };
        echo.validator = [](const Value& args) -> std::optional<std::string> {
            if (args.get("bad"))
                return "Input validation error: 'bad' is not allowed";
            return std::nullopt;
        };
        server.add_tool(std::move(echo));
    }

    std::vector<Value> run(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        std::istringstream in(text);
        server.run(in, recorder.sink());
        return recorder.messages();
    }

    Value run_one(const std::string& line) {
        auto messages = run({line});
        EXPECT_EQ(messages.size(), 1u) << line;
        return messages.empty() ? Value() : messages[0];
    }

    Server server;
    Recorder recorder;
};

// An answer whose writing failed, with nothing or part of it written, is
// followed by an error answer on a line of its own, so that the client does
// not wait for ever.
TEST_F(ServerTest, AnswerThatCannotBeWrittenIsAnError) {
    for (const bool part_written : {false, true}) {
        std::string written;
        bool failed = false;
        const MessageSink sink = [&](std::string_view part) {
            if (!failed && part.find("\"content\"") != std::string_view::npos) {
                failed = true;
                if (part_written) {
                    written += part.substr(0, part.size() / 2);  // a line cut short
                }
                throw std::bad_alloc();
            }
            written += part;
        };
        std::istringstream in(call(7, "echo", Object{{{"text", "hi"}}}) + "\n");
        server.run(in, sink);
        ASSERT_TRUE(failed);
        std::vector<std::string> lines;
        for (size_t end; (end = written.find('\n')) != std::string::npos;) {
            lines.push_back(written.substr(0, end));
            written.erase(0, end + 1);
        }
        EXPECT_EQ(written, "") << "every line is ended";
        ASSERT_FALSE(lines.empty());
        const Value answer = json::parse(lines.back());
        EXPECT_EQ(*answer.get("id"), Value(7));
        EXPECT_EQ(*answer.get("error")->get("code"), Value(-32603));
    }
}

TEST_F(ServerTest, InitializeReportsServerAndNegotiatesVersion) {
    struct Case {
        Value requested;
        std::string answered;
    };
    const std::vector<Case> cases{
        {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"},
        {"2025-03-26", "2025-03-26"}, {"2024-11-05", "2024-11-05"},
        {"2099-01-01", "2025-11-25"}, {"1.0", "2025-11-25"},
        {Value(), "2025-11-25"},      {5, "2025-11-25"},
    };
    for (const Case& c : cases) {
        Object params;
        if (!c.requested.is_null())
            params.set("protocolVersion", c.requested);
        Recorder r;
        std::istringstream in(request(1, "initialize", params) + "\n");
        server.run(in, r.sink());
        const Value m = r.messages().at(0);
        const Value& result = *m.get("result");
        EXPECT_EQ(*result.get("protocolVersion"), Value(c.answered))
            << json::write_compact(c.requested);
        EXPECT_EQ(*result.get("capabilities"),
                  Value(Object{{{"tools", Object{{{"listChanged", false}}}}}}));
        EXPECT_EQ(*result.get("serverInfo"),
                  Value(Object{{{"name", "test-server"}, {"version", "1.2.3"}}}));
        EXPECT_EQ(*result.get("instructions"), Value("Dùng công cụ echo."));
    }
}

TEST_F(ServerTest, ErrorCodes) {
    struct Case {
        std::string line;
        Value id;
        int code;
    };
    const std::vector<Case> cases{
        {"{not json", Value(), -32700},
        {"\xff\xfe", Value(), -32700},
        {"[" + request(1, "ping") + "]", Value(), -32600},
        {"42", Value(), -32600},
        {R"({"id":3,"method":"ping"})", 3, -32600},
        {R"({"jsonrpc":"1.0","id":3,"method":"ping"})", 3, -32600},
        {R"({"jsonrpc":"2.0","id":4,"method":7})", 4, -32600},
        {R"({"jsonrpc":"2.0","id":{"a":1},"method":"ping"})", Value(), -32600},
        {R"({"jsonrpc":"2.0","id":5})", 5, -32600},
        {request(6, "server/discover"), 6, -32601},
        {request(7, "tools/call"), 7, -32602},
        {request(8, "tools/call", Object{{{"name", 3}}}), 8, -32602},
        {call(9, "nope"), 9, -32602},
        {call(10, "echo", "text"), 10, -32602},
    };
    for (const Case& c : cases) {
        const Value m = run_one(c.line);
        recorder.clear();
        ASSERT_TRUE(m.get("error")) << c.line;
        EXPECT_EQ(*m.get("id"), c.id) << c.line;
        EXPECT_EQ(*m.get("error")->get("code"), Value(c.code)) << c.line;
        EXPECT_TRUE(m.get("error")->get("message")->is_string());
    }
}

TEST_F(ServerTest, NotificationsAndResponsesGetNoAnswer) {
    auto messages = run({R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                         R"({"jsonrpc":"2.0","method":"some/unknown"})",
                         R"({"jsonrpc":"2.0","id":1,"result":{}})", "", "   "});
    EXPECT_TRUE(messages.empty());
}

TEST_F(ServerTest, ListsToolsWithOwnersSchema) {
    server.set_input_schema("echo", Object{{{"type", "object"}}});
    const Value m = run_one(request(1, "tools/list"));
    const Value expected = json::parse(
        R"({"tools":[{"name":"echo","inputSchema":{"type":"object"},"annotations":{"readOnlyHint":true}}]})");
    EXPECT_EQ(*m.get("result"), expected);
    EXPECT_THROW(server.set_input_schema("nope", Object{}), std::out_of_range);
}

TEST_F(ServerTest, ToolResults) {
    struct Case {
        Value arguments;
        std::string result;
    };
    const std::vector<Case> cases{
        {Object{{{"text", "Xin chào"}}},
         R"({"content":[{"type":"text","text":"Xin chào"}],"isError":false})"},
        {Object{{{"text", "image"}}},
         R"({"content":[{"type":"text","text":"ảnh"},{"type":"image","data":"iVBORw0K","mimeType":"image/png"}],"isError":false})"},
        {Object{}, R"({"content":[{"type":"text","text":"Thiếu văn bản"}],"isError":true})"},
        {Value(), R"({"content":[{"type":"text","text":"Thiếu văn bản"}],"isError":true})"},
        {Object{{{"text", "x"}, {"bad", 1}}},
         R"({"content":[{"type":"text","text":"Input validation error: 'bad' is not allowed"}],"isError":true})"},
        {Object{{{"text", "boom"}}},
         R"({"content":[{"type":"text","text":"Error executing tool echo: boom"}],"isError":true})"},
    };
    for (const Case& c : cases) {
        const Value m = run_one(call(1, "echo", c.arguments));
        recorder.clear();
        ASSERT_TRUE(m.get("result")) << json::write_compact(m);
        EXPECT_EQ(*m.get("result"), json::parse(c.result)) << json::write_compact(c.arguments);
    }
}

// The line a client reads, byte for byte: members in this order, no spaces,
// text as it is, one line break.
TEST_F(ServerTest, ToolResultLinesAsWritten) {
    std::istringstream in(call(1, "echo", Object{{{"text", "image"}}}) + "\n" +
                          call("x\"", "echo", Object{}) + "\n");
    std::ostringstream out;
    server.run(in, out);
    EXPECT_EQ(
        out.str(),
        R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"ảnh"},)"
        R"({"type":"image","data":"iVBORw0K","mimeType":"image/png"}],"isError":false}})"
        "\n"
        R"({"jsonrpc":"2.0","id":"x\"","result":{"content":[{"type":"text","text":"Thiếu văn bản"}],"isError":true}})"
        "\n");
}

TEST_F(ServerTest, TooLongLineIsAnsweredAndSkipped) {
    server.set_max_message_bytes(100);
    auto messages =
        run({request(1, "ping"),
             R"({"jsonrpc":"2.0","id":2,"method":"ping","x":")" + std::string(200, 'a') + "\"}",
             request(3, "ping")});
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(*messages[0].get("id"), Value(1));
    EXPECT_EQ(*messages[1].get("error")->get("code"), Value(-32600));
    EXPECT_EQ(*messages[2].get("id"), Value(3));
}

// A tool that blocks until the test lets it go, so that requests can arrive
// while a call runs.
class SlowToolTest : public ServerTest {
  protected:
    SlowToolTest() {
        Tool slow;
        slow.name = "slow";
        slow.handler = [this](const Value& args) {
            {
                std::unique_lock lock(mutex);
                started.push_back(args.get("n")->as_int());
                if (args.get("wait_for_ping")) {
                    lock.unlock();
                    // The ping, sent after this call, is answered while it runs.
                    pinged = recorder.wait_for_id(99);
                }
            }
            return CallResult::text(std::to_string(args.get("n")->as_int()));
        };
        server.add_tool(std::move(slow));
    }
    std::mutex mutex;
    std::vector<int64_t> started;
    bool pinged = false;
};

TEST_F(SlowToolTest, PingIsAnsweredWhileACallRunsAndCallsKeepTheirOrder) {
    auto messages = run({call(1, "slow", Object{{{"n", 1}, {"wait_for_ping", true}}}),
                         call(2, "slow", Object{{{"n", 2}}}), request(99, "ping"),
                         call(3, "slow", Object{{{"n", 3}}})});
    EXPECT_TRUE(pinged);
    EXPECT_EQ(started, (std::vector<int64_t>{1, 2, 3}));
    // Input ended right after the last call, yet every call was answered, ping first.
    std::vector<Value> ids;
    for (const Value& m : messages)
        ids.push_back(*m.get("id"));
    EXPECT_EQ(ids, (std::vector<Value>{99, 1, 2, 3}));
}

TEST_F(SlowToolTest, CancelledQueuedCallIsDropped) {
    auto messages =
        run({call(1, "slow", Object{{{"n", 1}, {"wait_for_ping", true}}}),
             call(2, "slow", Object{{{"n", 2}}}),
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":2}})",
             request(99, "ping")});
    std::vector<Value> ids;
    for (const Value& m : messages)
        ids.push_back(*m.get("id"));
    EXPECT_EQ(ids, (std::vector<Value>{99, 1}));
    EXPECT_EQ(started, (std::vector<int64_t>{1}));
}

TEST(ServerSetup, RejectsDuplicateAndHandlerlessTools) {
    Server server("s", "1");
    Tool t;
    t.name = "a";
    EXPECT_THROW(server.add_tool(t), std::invalid_argument);
    t.handler = [](const Value&) { return CallResult{}; };
    server.add_tool(t);
    EXPECT_THROW(server.add_tool(t), std::invalid_argument);
    EXPECT_EQ(server.tool_names(), std::vector<std::string>{"a"});
}

TEST(ServerStreams, WritesOneLinePerMessageToAStream) {
    Server server("s", "1");
    std::istringstream in("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\n");
    std::ostringstream out;
    server.run(in, out);
    EXPECT_EQ(out.str(), "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":{}}\n");
}

}  // namespace
}  // namespace hdb::mcp
