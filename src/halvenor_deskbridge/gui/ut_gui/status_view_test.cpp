#include <gtest/gtest.h>

#include "gui/status_view.h"
#include "json/parse.h"

namespace hdb::gui {
namespace {

const std::vector<std::string> kRows{"claude", "chatgpt", "antigravity"};

StatusInputs inputs(std::vector<std::string> states, std::string working = "", bool stopped = false) {
    StatusInputs in;
    in.stopped = stopped;
    for (size_t i = 0; i < kRows.size(); ++i) {
        in.states.emplace_back(kRows[i], states[i]);
    }
    in.working = std::move(working);
    in.short_name = [](const std::string& key) {
        return key == "claude" ? "Claude" : key == "chatgpt" ? "ChatGPT" : "Antigravity";
    };
    return in;
}

TEST(StatusCard, TheStopOutranksEveryClientAndIsLiftedByItsOwnButton) {
    const auto in = inputs({"active", "off", "off"}, "", true);
    const StatusCard card = status_card(in);
    EXPECT_EQ(card.card.fill, kRed);
    EXPECT_EQ(card.title.text, "⏸  Đã dừng khẩn cấp");
    EXPECT_EQ(card.button.text, "▶  Cho phép hoạt động");
    EXPECT_EQ(card.button.text_colour, kGreen);
    EXPECT_EQ(card.button.command.kind, Command::Kind::AllowAgain);
    EXPECT_EQ(card.side.text, "●  ĐÃ DỪNG");
    const auto rows = client_rows(in, kRows);
    EXPECT_EQ(rows[0].label.text, "Đã kết nối");
    EXPECT_EQ(rows[0].button.text, "Gỡ kết nối");
}

TEST(StatusCard, SevenCases) {
    struct Case {
        std::vector<std::string> states;
        std::string working;
        std::string title, side, button;
        Colour colour;
        Command command;
    };
    const std::vector<Case> cases = {
        {{"off", "off", "off"}, "", "○  Chưa kết nối với AI", "●  CHƯA KẾT NỐI", "Kết nối Claude",
         kGray, {Command::Kind::ToggleClient, "claude"}},
        {{"active", "active", "active"}, "", "✔  Đang sẵn sàng", "●  ĐANG SẴN SÀNG",
         "■  DỪNG KHẨN CẤP", kGreen, {Command::Kind::Stop}},
        {{"closed", "connecting", "off"}, "", "…  ChatGPT đang kết nối", "●  ĐANG KẾT NỐI",
         "■  DỪNG KHẨN CẤP", kBlue, {Command::Kind::Stop}},
        {{"signed_out", "reload", "off"}, "", "⚠  Claude chưa đăng nhập",
         "●  CLAUDE CHƯA ĐĂNG NHẬP", "Mở Claude", kAmber, {Command::Kind::OpenClient, "claude"}},
        {{"reload", "off", "off"}, "", "↻  Cần mở lại Claude", "●  CẦN MỞ LẠI CLAUDE",
         "↻  Mở lại Claude", kAmber, {Command::Kind::OpenClient, "claude", true}},
        {{"active", "closed", "off"}, "chatgpt", "Đã kết nối, ChatGPT đang tắt",
         "●  CHATGPT ĐANG TẮT", "Mở ChatGPT", kBlue, {Command::Kind::OpenClient, "chatgpt"}},
        // The working client is off: the card follows the others.
        {{"off", "active", "off"}, "claude", "✔  Đang sẵn sàng", "●  ĐANG SẴN SÀNG",
         "■  DỪNG KHẨN CẤP", kGreen, {Command::Kind::Stop}},
    };
    for (const auto& c : cases) {
        const StatusCard card = status_card(inputs(c.states, c.working));
        EXPECT_EQ(card.title.text, c.title);
        EXPECT_EQ(card.side.text, c.side);
        EXPECT_EQ(card.button.text, c.button);
        EXPECT_EQ(card.card.fill, c.colour) << c.title;
        EXPECT_EQ(card.side.fill, c.colour);
        EXPECT_EQ(card.button.command, c.command) << c.title;
    }
}

TEST(StatusCard, ReadyNamesEveryActiveClientOrOnlyTheWorkingOne) {
    EXPECT_EQ(status_card(inputs({"active", "active", "active"})).desc.text,
              "Claude và ChatGPT và Antigravity dùng được phần mềm trên máy khi bạn yêu cầu.\n"
              "Bấm nút đỏ để chặn ngay mọi thao tác.");
    EXPECT_TRUE(status_card(inputs({"active", "active", "off"}, "chatgpt"))
                    .desc.text.starts_with("ChatGPT dùng được"));
}

TEST(ClientRows, MarkersOnlyWithSeveralConnectedAndAWorkingClient) {
    auto rows = client_rows(inputs({"active", "active", "off"}, "chatgpt"), kRows);
    EXPECT_EQ(rows[0].label.text, "Đã kết nối · đang chờ");
    EXPECT_EQ(rows[0].label.text_colour, kGray);
    EXPECT_TRUE(rows[0].use_visible);
    EXPECT_EQ(rows[1].label.text, "Đã kết nối · đang làm việc");
    EXPECT_EQ(rows[1].label.text_colour, kGreen);
    EXPECT_FALSE(rows[1].use_visible);
    EXPECT_EQ(rows[2].label.text, "Chưa kết nối");
    EXPECT_EQ(rows[2].label.text_colour, kRed);
    EXPECT_EQ(rows[2].button.text, "Kết nối ngay");
    EXPECT_EQ(rows[2].button.fill, kBlue);
    EXPECT_FALSE(rows[2].use_visible);

    rows = client_rows(inputs({"active", "active", "off"}), kRows);
    EXPECT_EQ(rows[0].label.text, "Đã kết nối");
    EXPECT_FALSE(rows[0].use_visible);
    rows = client_rows(inputs({"active", "off", "off"}, "claude"), kRows);
    EXPECT_EQ(rows[0].label.text, "Đã kết nối");

    rows = client_rows(inputs({"connecting", "reload", "signed_out"}), kRows);
    EXPECT_EQ(rows[0].label.text, "Đang kết nối…");
    EXPECT_EQ(rows[0].label.text_colour, kBlue);
    EXPECT_EQ(rows[1].label.text, "Cần mở lại");
    EXPECT_EQ(rows[2].label.text, "Chưa đăng nhập");
    EXPECT_EQ(rows[2].label.text_colour, kAmber);
    EXPECT_EQ(rows[0].button.text, "Gỡ kết nối");
    EXPECT_EQ(rows[0].button.border_width, 1);
}

TEST(LogSummary, TodayCountsRecentShowsAnyDay) {
    std::vector<json::Value> entries;
    for (int i = 0; i < 8; ++i) {
        entries.push_back(json::parse("{\"time\": \"2026-12-18T10:0" + std::to_string(i) +
                                      ":00\", \"action\": \"click\"}"));
    }
    LogSummary summary = summarise_log(entries, "2026-12-19");
    EXPECT_EQ(summary.count, "0");
    EXPECT_EQ(summary.last, "Chưa có thao tác");
    EXPECT_TRUE(summary.recent.starts_with("10:07:00   Click chuột\n10:06:00"));
    EXPECT_EQ(std::count(summary.recent.begin(), summary.recent.end(), '\n'), 5);

    entries.push_back(json::parse(R"({"time": "2026-12-19T08:15:42", "action": "open_app",
                                      "description": "Mở 'Excel'", "result": "denied"})"));
    summary = summarise_log(entries, "2026-12-19");
    EXPECT_EQ(summary.count, "1");
    EXPECT_EQ(summary.last, "Gần nhất lúc 08:15");
    EXPECT_TRUE(summary.recent.starts_with("08:15:42   Mở Excel   ✖ bị từ chối\n"));

    summary = summarise_log({}, "2026-12-19");
    EXPECT_EQ(summary.recent, "Chưa có thao tác nào.");
}

}  // namespace
}  // namespace hdb::gui
