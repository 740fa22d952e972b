#include "front/settings_actions.h"
#include "gate/focus.h"
#include "front_fixture.h"
#include "settings/damaged.h"
#include "settings/modes.h"

namespace hdb::server {
namespace {

class SettingsAction : public Front {
  protected:
#ifndef _WIN32
    static void answer_dialog(int answer) {
        sim::edit_scene([answer](sim::Scene& s) { s.dialog_answers.push_back(answer); });
    }
#endif
};

TEST_F(SettingsAction, ReportHasElevenLinesAndAnswersWhileStopped) {
    settings::set_stopped(true);
    change([](settings::Settings& s) {
        s.connected_ais = std::vector<std::string>{"claude", "chatgpt"};
        s.active_ai = "chatgpt";
        s.allowed_apps = {"Excel", "Zalo"};
    });
    const std::string report = call("status");
    EXPECT_EQ(report,
              connection_line("Hỏi trên máy") + "\n"
              "Hệ điều hành: Windows\n"
              "Kết nối: đang bật\n"
              "AI đang làm việc: ChatGPT (AI này đang chờ)\n"
              "Mức hỏi: Khi nguy hiểm\n"
              "Ứng dụng được phép: Excel, Zalo\n"
              "Tự chia màn hình với Claude: bật (Claude bên phải, 35% màn hình)\n"
              "Chế độ hỏi: Hỏi trên máy\n"
              "Giữ máy thức (điều khiển từ xa): tắt\n"
              "Dừng khẩn cấp: ĐANG BẬT\n"
              "Quyền quản trị: " +
                  std::string(elevated() ? "có (điều khiển được phần mềm chạy quyền quản trị)"
                                         : "không"));
    EXPECT_EQ(call("settings"), report);
    EXPECT_EQ(call("settings", R"({"ask": null})"), report);
}

// The report still answers on a damaged settings file and says what is
// wrong; a change is refused like every other action.
TEST_F(SettingsAction, TheReportTellsOfADamagedSettingsFile) {
    const std::string damaged = "{\"limit_apps\": tru";
    ASSERT_TRUE(platform::write_file(settings::settings_file(), damaged));
    const auto damage = settings::damaged_settings();
    ASSERT_TRUE(damage);
    const std::string report = call("status");
    EXPECT_TRUE(report.ends_with("\nTệp cài đặt: " + settings::damaged_text(*damage))) << report;
    EXPECT_EQ(call("settings", R"({"keep_awake": true})"),
              "ToolError: " + settings::damaged_text(*damage));
    EXPECT_EQ(platform::read_file(settings::settings_file()).bytes, damaged);
}

TEST_F(SettingsAction, ChangesAreSavedLoggedAndListedInTheirOrder) {
    EXPECT_EQ(call("settings", R"({"keep_awake": true})"),
              connection_line("Hỏi trên máy") + "\n"
              "Đã đổi: giữ máy thức: bật.");
    EXPECT_TRUE(settings::Settings::load().keep_awake);
    EXPECT_EQ(log_records().back(),
              R"({"action": "change_settings", "description": "giữ máy thức: bật"})");
    EXPECT_EQ(call("settings", R"({"split_screen": false, "ask": "chat"})"),
              "Đã đổi: chế độ hỏi: Hỏi qua khung chat, tự chia màn hình: tắt.");
    const std::string widened = call("settings", R"({"ai_width_pct": 10, "ai_side": "left"})");
    EXPECT_TRUE(widened.starts_with("Đã đổi: Claude bên trái, khung chat 20%.\n")) << widened;
    EXPECT_EQ(settings::Settings::load().ai_width_pct, 20);
}

TEST_F(SettingsAction, StopWinsOverEveryOtherParameter) {
    EXPECT_EQ(call("settings", R"({"stop": true, "ask": "none", "open_panel": true})"),
              connection_line("Hỏi trên máy") + "\n"
              "Đã DỪNG: Claude không điều khiển máy nữa. Để cho phép lại, mở Halvenor "
              "Deskbridge và bấm \"Cho phép hoạt động\" (gọi action settings với args "
              "{\"open_panel\": true} để mở giúp).");
    EXPECT_TRUE(settings::is_stopped());
    EXPECT_EQ(settings::Settings::load().confirm_mode, "risky");
    EXPECT_TRUE(call("settings", R"({"keep_awake": true})").starts_with("ToolError: ĐÃ DỪNG"));
    EXPECT_EQ(log_records().back(), R"({"action": "stop_control", "description": "Dừng khẩn )"
                                    R"(cấp theo yêu cầu trong khung chat"})");
}

TEST_F(SettingsAction, AskingLessNeedsConsentInTheChatFromChatMode) {
    change([](settings::Settings& s) { s.away_mode = true; });
    const std::string asked = call("settings", R"({"ask": "none"})");
    ASSERT_TRUE(
        asked.starts_with("ToolError: CẦN NGƯỜI DÙNG CHO PHÉP: đổi chế độ hỏi sang "
                          "'Không hỏi'."))
        << asked;
    EXPECT_TRUE(settings::Settings::load().away_mode);
    const size_t at = asked.find("\"code\": \"") + 9;
    const std::string code = asked.substr(at, 6);
    EXPECT_EQ(call("approve_action", ("{\"code\": \"" + code + "\"}").c_str()),
              connection_line("Hỏi qua khung chat") + "\n"
              "Đã ghi nhận người dùng đồng ý. Làm lại đúng thao tác đó ngay.");
    EXPECT_EQ(call("settings", R"({"ask": "none"})"), "Đã đổi: chế độ hỏi: Không hỏi.");
    EXPECT_EQ(settings::ask_mode(settings::Settings::load()), "none");
}

#ifndef _WIN32
TEST_F(SettingsAction, AskingLessNeedsYesOnTheComputerFromPcMode) {
    answer_dialog(7);
    EXPECT_EQ(call("settings", R"({"ask": "none", "keep_awake": true})"),
              "ToolError: Người dùng không đồng ý bớt hỏi. Giữ nguyên chế độ.");
    EXPECT_FALSE(settings::Settings::load().keep_awake);
    EXPECT_EQ(log_records().back(), R"({"action": "change_settings", "description": "đổi chế )"
                                    R"(độ hỏi sang 'Không hỏi'", "result": "denied"})");
    change([](settings::Settings& s) { s.confirm_mode = "all"; });
    answer_dialog(6);
    EXPECT_EQ(call("settings", R"({"every_action": false})"),
              connection_line("Hỏi trên máy") + "\n"
              "Đã đổi: chế độ hỏi: Hỏi trên máy.");
    EXPECT_EQ(settings::Settings::load().confirm_mode, "risky");
}
#endif

TEST_F(SettingsAction, NoConsentWhereNothingIsAskedLess) {
    change([](settings::Settings& s) { s.confirm_mode = "none"; });
    EXPECT_EQ(call("settings", R"({"every_action": true})"),
              connection_line("Không hỏi") + "\n"
              "Đã đổi: chế độ hỏi: Không hỏi.");
    EXPECT_EQ(settings::Settings::load().confirm_mode, "none");
}

// Wine runs programs with administrator rights; the simulated desktop can
// run this process either way.
TEST_F(SettingsAction, AdminHintOnlyWithoutAdministratorRights) {
    EXPECT_EQ(admin_hint().empty(), elevated());
#ifndef _WIN32
    EXPECT_TRUE(admin_hint().starts_with("Nếu phần mềm này chạy quyền quản trị"));
    sim::edit_scene([](sim::Scene& s) { s.self_elevated = true; });
    EXPECT_TRUE(elevated());
    EXPECT_EQ(admin_hint(), "");
    EXPECT_TRUE(safety_status().ends_with(
        "Quyền quản trị: có (điều khiển được phần mềm chạy quyền quản trị)"));
#endif
}

}  // namespace
}  // namespace hdb::server
