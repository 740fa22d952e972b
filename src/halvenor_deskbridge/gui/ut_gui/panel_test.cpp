#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

#include "fakes.h"
#include "gui/accessible.h"
#include "gui/dialogs.h"
#include "gui/focus.h"
#include "gui/guide.h"
#include "gui/log_reader.h"
#include "gui/pages.h"
#include "gui/panel.h"
#include "gui/safety_widgets.h"
#include "gui/update_flow.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform_testing/links.h"
#include "settings/home.h"
#include "settings/settings.h"
#include "text/utf.h"
#include "tray/hand_over.h"
#include "tray/tray_menu.h"

namespace hdb::gui {
namespace {

class PanelTest : public GuiHome {
  protected:
    void SetUp() override {
        GuiHome::SetUp();
        settings::Settings s;
        s.connected_ais = std::vector<std::string>{};
        s.save();
        services.arrange = [this] { return arrange_result; };
        services.capture_first_monitor = [] {
            platform::BgraImage img;
            img.width = 2;
            img.height = 1;
            img.pixels = {0, 0, 0, 255, 255, 255, 255, 255};
            return std::optional<platform::BgraImage>(img);
        };
        services.recognize = [](const platform::BgraImage&) {};
        services.has_vietnamese = [] { return std::optional<bool>(false); };
        services.install_vietnamese = [] { throw std::runtime_error("không chạy được"); };
        services.today = [] { return std::string("2026-12-19"); };
        services.safety = SafetyServices::installed();
        services.safety.listing = [] { return std::vector<apps::AppEntry>{}; };
        panel = std::make_unique<Panel>(view, table, services);
    }
    void TearDown() override {
        settle();  // no worker may still write into the folder
        panel.reset();
        GuiHome::TearDown();
    }
    // Runs what was scheduled, as the window thread would, until nothing
    // with a delay of at most `horizon_ms` is left; waits for workers.
    std::vector<Posted> settle(int horizon_ms = 0) {
        return run_scheduled(*view.calls, horizon_ms, true);
    }
    FakeTable table;
    FakeView view;
    PanelServices services;
    std::string arrange_result = "Đã chia màn hình: 'Word' một bên, Claude một bên.";
    std::unique_ptr<Panel> panel;
};

TEST_F(PanelTest, AnUnchangedRefreshTouchesNoWidget) {
    panel->refresh_status();
    EXPECT_EQ(view.looks[widget::kStatusTitle].text, "○  Chưa kết nối với AI");
    EXPECT_EQ(view.looks[widget::kCountLabel].text, "0");
    EXPECT_EQ(view.looks[widget::kRecentBox].text, "Chưa có thao tác nào.");
    EXPECT_EQ(view.looks[widget::kModeLabel].text, "Hỏi trên máy");
    EXPECT_FALSE(view.shown[widget::kSettingsNotice]);
    const int applies = view.applies;
    panel->refresh_status();
    EXPECT_EQ(view.applies, applies);
    // A change to the stop marker redraws only what it changes.
    settings::set_stopped(true);
    panel->refresh_status();
    EXPECT_EQ(view.looks[widget::kStatusTitle].text, "⏸  Đã dừng khẩn cấp");
    EXPECT_EQ(view.applies, applies + 5);
}

TEST_F(PanelTest, TheStopButtonDoesWhatItsLabelSays) {
    panel->refresh_status();
    EXPECT_EQ(view.looks[widget::kStopButton].command.kind, Command::Kind::ToggleClient);
    // The server's own stop lands after the label was drawn: pressing a
    // stop again keeps the stop on instead of lifting it.
    settings::set_stopped(true);
    panel->run({Command::Kind::Stop});
    EXPECT_TRUE(settings::is_stopped());
    EXPECT_EQ(view.looks[widget::kStopButton].command.kind, Command::Kind::AllowAgain);
    panel->run(view.looks[widget::kStopButton].command);
    EXPECT_FALSE(settings::is_stopped());
    // Tray menu items carry their intent the same way.
    EXPECT_EQ(tray::tray_menu(false)[1].action, tray::TrayAction::Stop);
}

TEST_F(PanelTest, AFailedStopShowsAnError) {
    std::filesystem::remove_all(std::filesystem::u8path(settings::home_dir()));
    write(settings::home_dir(), "a file where the folder belongs");
    panel->set_stop(true);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].starts_with("error: Không bật được dừng khẩn cấp:\n"));
    std::filesystem::remove(std::filesystem::u8path(settings::home_dir()));
}

TEST_F(PanelTest, ADamagedSettingsFileIsShownAndNotReplaced) {
    write(settings::settings_file(), "{broken");
    panel->refresh_status();
    EXPECT_TRUE(view.shown[widget::kSettingsNotice]);
    EXPECT_NE(view.looks[widget::kSettingsNotice].text.find("settings.json"), std::string::npos);
    panel->toggle_ai("chatgpt");
    EXPECT_EQ(table["chatgpt"].installs, 1);
    ASSERT_FALSE(view.messages.empty());
    EXPECT_TRUE(view.messages.back().starts_with("error: Tệp cài đặt " + settings::settings_file()));
    EXPECT_EQ(platform::read_file(settings::settings_file()).bytes, "{broken");
}

TEST_F(PanelTest, ConnectingOffersToOpenTheClient) {
    view.answers = {true};
    table["claude"].running = true;
    panel->toggle_ai("claude");
    EXPECT_EQ(table["claude"].installs, 1);
    EXPECT_EQ(settings::Settings::load().connected_ais, std::vector<std::string>{"claude"});
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0],
              "choice: Đã kết nối với Claude.\n\nMở lại Claude để bắt đầu dùng.\n\nLần đầu dùng, "
              "Claude sẽ hỏi quyền 1 lần: hãy bấm Always allow. [Mở lại Claude|Để sau]");
    const auto later = settle();
    ASSERT_EQ(table["claude"].opens.size(), 1u);
    EXPECT_EQ(table["claude"].opens[0], std::make_pair(false, true));
    ASSERT_EQ(later.size(), 2u);  // the two checks after opening
    EXPECT_EQ(later[0].delay_ms, 8000);
    EXPECT_EQ(later[1].delay_ms, 20000);
}

TEST_F(PanelTest, ConnectingWithoutTheApplicationOffersTheDownload) {
    view.answers = {true};
    table["chatgpt"].has_app = false;
    panel->toggle_ai("chatgpt");
    EXPECT_EQ(view.messages[0],
              "choice: Đã kết nối.\n\nMáy chưa cài ChatGPT (Codex). Cài xong, đăng nhập là dùng "
              "được. [Tải ChatGPT|Để sau]");
    EXPECT_EQ(view.urls, std::vector<std::string>{"https://example.com/chatgpt"});
}

TEST_F(PanelTest, DisconnectingAsksFirstAndReportsLeftovers) {
    table["antigravity"].in_config = true;
    panel->toggle_ai("antigravity");  // answered no
    EXPECT_EQ(view.messages, std::vector<std::string>{"ask: Gỡ Halvenor Deskbridge khỏi Google Antigravity?"});
    EXPECT_EQ(table["antigravity"].uninstalls, 0);
    EXPECT_TRUE(view.calls->take().empty());  // no poll

    view.messages.clear();
    view.answers = {true};
    table["antigravity"].leftover = {"C:\\a.json", "C:\\b.json"};
    panel->toggle_ai("antigravity");
    EXPECT_EQ(table["antigravity"].uninstalls, 1);
    EXPECT_EQ(panel->states().at("antigravity"), kOff);
    EXPECT_EQ(view.messages.back(),
              "warn: Antigravity đã bị chặn điều khiển máy, nhưng chưa xoá được cấu hình "
              "ở:\nC:\\a.json\nC:\\b.json");
}

TEST_F(PanelTest, ConfigurationErrorsAreShownAndChangeNothing) {
    table["claude"].fails = ConfigError(true, "Expecting value: line 1 column 1");
    panel->toggle_ai("claude");
    EXPECT_EQ(view.messages.back(),
              "error: File cấu hình Claude bị lỗi định dạng, hãy kiểm tra:\nC:\\config\\claude.json"
              "\n\nExpecting value: line 1 column 1");
    table["claude"].fails = ConfigError(false, "Permission denied");
    panel->toggle_ai("claude");
    EXPECT_EQ(view.messages.back(), "error: Không ghi được file cấu hình:\nPermission denied");
    EXPECT_EQ(settings::Settings::load().connected_ais, std::vector<std::string>{});
    EXPECT_TRUE(panel->states().empty());
}

TEST_F(PanelTest, AFailedOpenIsReportedOnceAndTheChecksStillCome) {
    table["chatgpt"].open_error = "không tìm thấy";
    panel->ask_open_ai("chatgpt", false);
    EXPECT_EQ(view.messages.back(), "chat: Mở ChatGPT ở khung chat nào?");
    view.chat_go(true);
    const auto later = settle();
    EXPECT_EQ(table["chatgpt"].opens, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_EQ(view.messages.back(),
              "info: Không mở được ChatGPT (Codex) (không tìm thấy). Hãy mở ChatGPT bằng tay.");
    EXPECT_EQ(later.size(), 2u);
}

TEST_F(PanelTest, AClientThatNeedsAReloadIsAlwaysRestarted) {
    table["claude"].in_config = true;
    table["claude"].running = true;
    panel->poll_ai_states();
    settle();
    ASSERT_EQ(panel->states().at("claude"), kReload);
    panel->open_ai("claude", false);
    settle();
    EXPECT_EQ(table["claude"].opens, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST_F(PanelTest, PollsNeverStack) {
    panel->poll_ai_states();
    panel->poll_ai_states();
    settle();
    EXPECT_EQ(panel->states().size(), 3u);
    // The window gone before the poll ends: nothing stored, the next poll runs.
    view.calls->gone = true;
    table["claude"].in_config = true;
    panel->poll_ai_states();
    platform::real_clock().sleep(0.2);
    EXPECT_EQ(panel->states().at("claude"), kOff);
    view.calls->gone = false;
    panel->poll_ai_states();
    settle();
    EXPECT_EQ(panel->states().at("claude"), kClosed);
}

TEST_F(PanelTest, SplitScreenAndReadiness) {
    panel->split_now();
    EXPECT_EQ(view.looks[widget::kSplitLabel].text, "Đang xếp cửa sổ...");
    settle();
    EXPECT_EQ(view.looks[widget::kSplitLabel].text, "✔ " + arrange_result);
    EXPECT_EQ(view.looks[widget::kSplitLabel].text_colour, kGreen);
    arrange_result = "Không thấy phần mềm nào khác để xếp cạnh Claude.";
    panel->split_now();
    settle();
    EXPECT_EQ(view.looks[widget::kSplitLabel].text, "⚠ " + arrange_result);
    EXPECT_EQ(view.looks[widget::kSplitLabel].text_colour, kGold);

    view.answers = {true};
    panel->test_capture();
    EXPECT_EQ(view.looks[widget::kCheckLabel].text_colour, kGold);
    const auto later = view.calls->take();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].delay_ms, 300);
    later[0].call();
    EXPECT_EQ(view.messages.back(),
              "error: Không cài được (không chạy được). Hãy cài bằng tay theo hướng dẫn ở trên.");
}

TEST_F(PanelTest, HidingShowingAndQuitting) {
    panel->hide_to_tray();
    EXPECT_TRUE(view.hidden);
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_TRUE(view.notices[0].starts_with("Halvenor Deskbridge: Vẫn đang chạy cạnh đồng hồ."));
    panel->hide_to_tray();
    EXPECT_EQ(view.notices.size(), 1u);
    view.tray = false;
    panel->hide_to_tray();
    EXPECT_TRUE(view.minimised);

    panel->start();
    EXPECT_EQ(view.pages, std::vector<std::string>{"overview"});
    ASSERT_TRUE(platform::file_exists(tray::port_file()));
    EXPECT_TRUE(tray::ask_running_to_show());
    settle();
    EXPECT_TRUE(view.fronted);
    panel->run({Command::Kind::Quit});
    EXPECT_TRUE(view.tray_stopped);
    EXPECT_TRUE(view.destroyed);
    EXPECT_FALSE(platform::file_exists(tray::port_file()));
}

TEST_F(PanelTest, PagesAreBuiltAheadOnePerStep) {
    panel->run({Command::Kind::ShowPage, "log"});
    EXPECT_EQ(view.built, std::vector<std::string>{"log"});
    panel->prebuild_pages();
    EXPECT_EQ(view.built, (std::vector<std::string>{"log", "settings"}));
    // Besides the next step, the safety page's application list may be back.
    const auto steps = [this] {
        auto calls = view.calls->take();
        std::erase_if(calls, [](const Posted& p) { return p.delay_ms == 0; });
        return calls;
    };
    auto next = steps();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].delay_ms, 300);
    next[0].call();
    EXPECT_EQ(view.built, (std::vector<std::string>{"log", "settings", "guide"}));
    EXPECT_TRUE(steps().empty());  // the last one schedules nothing
}

std::string record(const std::string& time, const std::string& action,
                   const std::string& extra = "") {
    return "{\"time\": \"2026-12-19T" + time + "\", \"action\": \"" + action + "\"" + extra + "}\n";
}

TEST_F(PanelTest, TheLogPageFollowsTheLogWhileItIsShown) {
    panel->run({Command::Kind::ShowPage, "log"});
    EXPECT_EQ(view.looks[widget::kLogBox].text, kNoActions);  // no log file yet

    const std::string& log = settings::log_file();
    platform::append_file(log, record("09:00:00", "click") + record("09:00:01", "screenshot") +
                                   record("09:00:02", "open_app",
                                          R"(, "description": "Mở 'Excel'", "result": "denied")"));
    const int before = view.applies;
    panel->tick();
    EXPECT_EQ(view.looks[widget::kLogBox].text,
              "09:00:02   Mở Excel   ✖ bị từ chối\n09:00:00   Click chuột");  // newest first
    EXPECT_GT(view.applies, before);
    const int unchanged = view.applies;
    panel->tick();  // same size: the box and its reading position stay
    EXPECT_EQ(view.applies, unchanged);

    const struct {
        const char* query;
        std::string shown;
    } searches[] = {
        {"CLICK", "09:00:00   Click chuột"},
        {"   ", "09:00:02   Mở Excel   ✖ bị từ chối\n09:00:00   Click chuột"},
        {" bị từ chối ", "09:00:02   Mở Excel   ✖ bị từ chối"},
        {"09:00:0", "09:00:02   Mở Excel   ✖ bị từ chối\n09:00:00   Click chuột"},
        {"drag", std::string(kNoActions)},
    };
    for (const auto& search : searches) {
        view.texts[widget::kFilterEntry] = search.query;
        panel->run({Command::Kind::FilterLog});
        EXPECT_EQ(view.looks[widget::kLogBox].text, search.shown) << search.query;
    }
    view.texts[widget::kFilterEntry] = "";
    panel->run({Command::Kind::FilterLog});

    // Written while another page is shown: seen when the page comes back.
    panel->run({Command::Kind::ShowPage, "overview"});
    platform::append_file(log, record("09:05:00", "drag"));
    panel->tick();
    EXPECT_EQ(view.looks[widget::kLogBox].text.find("09:05:00"), std::string::npos);
    panel->run({Command::Kind::ShowPage, "log"});
    EXPECT_TRUE(view.looks[widget::kLogBox].text.starts_with("09:05:00   Kéo thả\n"));

    // Moved aside by the server: nothing to show until the next record.
    ASSERT_TRUE(platform::rename_file(log, log + ".1"));
    panel->tick();
    EXPECT_EQ(view.looks[widget::kLogBox].text, kNoActions);
}

TEST_F(PanelTest, TheLogPageShowsAtMostTheLast500Lines) {
    std::string lines;
    for (int i = 0; i < 600; ++i) {
        lines += record("10:00:00", i % 4 == 0 ? "zoom" : "scroll");
    }
    platform::append_file(settings::log_file(), lines);
    panel->run({Command::Kind::ShowPage, "log"});
    const std::string& shown = view.looks[widget::kLogBox].text;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n') + 1,
              375);  // 500 lines, a quarter hidden
}

TEST_F(PanelTest, ClearingTheHistoryAsksAndLeavesNoOlderLogBehind) {
    const std::string& log = settings::log_file();
    platform::write_file(log + ".1", record("08:00:00", "click"));
    platform::append_file(log, record("09:00:00", "click"));
    panel->run({Command::Kind::ShowPage, "log"});
    panel->refresh_status();
    EXPECT_EQ(view.looks[widget::kCountLabel].text, "1");

    view.answers = {false};
    panel->run({Command::Kind::ClearLog});
    EXPECT_EQ(view.messages.back(), "ask: Xoá toàn bộ lịch sử thao tác?");
    EXPECT_EQ(platform::file_size(log), record("09:00:00", "click").size());
    EXPECT_TRUE(platform::file_exists(log + ".1"));

    view.answers = {true};
    panel->run({Command::Kind::ClearLog});
    EXPECT_EQ(platform::file_size(log), 0u);
    EXPECT_FALSE(platform::file_exists(log + ".1"));
    EXPECT_EQ(view.looks[widget::kLogBox].text, kNoActions);
    EXPECT_EQ(view.looks[widget::kCountLabel].text, "0");
    EXPECT_EQ(view.looks[widget::kRecentBox].text, kNoActions);

    // No data folder: nothing is written, nothing refreshed.
    std::filesystem::remove_all(std::filesystem::u8path(settings::home_dir()));
    view.looks[widget::kLogBox].text = "unchanged";
    view.answers = {true};
    panel->run({Command::Kind::ClearLog});
    EXPECT_FALSE(platform::file_exists(log));
    EXPECT_EQ(view.looks[widget::kLogBox].text, "unchanged");
    settings::ensure_home();
}

// A link planted at the log's name is replaced, never written through.
TEST_F(PanelTest, ClearingTheHistoryNeverWritesThroughALinkAtTheLogsName) {
    panel->run({Command::Kind::ShowPage, "log"});
    const auto clear = [this] {
        view.answers = {true};
        panel->run({Command::Kind::ClearLog});
    };
    for (const auto& [planted, bytes] :
         platform::testing::written_over_links(settings::log_file(), clear)) {
        EXPECT_EQ(bytes, "") << platform::testing::planted_name(planted);
    }
}

TEST_F(PanelTest, TheGuideCopiesWholeSamples) {
    const std::string sample(kSamplePrompts[2]);
    EXPECT_EQ(text::length(sample), 126u);
    EXPECT_EQ(sample_label(sample), text::cut(sample, 92) + "...");
    EXPECT_EQ(sample_label(kSamplePrompts[0]), kSamplePrompts[0]);
    const std::string ninety_five = text::cut(std::string(200, 'a'), 94) + "ệ";
    EXPECT_EQ(sample_label(ninety_five), ninety_five);
    EXPECT_EQ(sample_label(ninety_five + "x"), text::cut(ninety_five, 92) + "...");

#ifndef _WIN32  // Windows' clipboard is the desktop's: the window test copies there
    panel->run({Command::Kind::Copy, sample});
    panel->run({Command::Kind::Copy, sample});
    EXPECT_EQ(platform::clipboard_text(), sample);  // emptied first: one copy
#endif
}

// The controls of a widget list that the keyboard reaches, in Tab order.
struct Control {
    std::string name;
    Role role;
    std::string group;
    bool operator==(const Control&) const = default;
};

std::vector<Control> focusable(const WidgetList& list) {
    std::vector<Control> out;
    for (const Widget& w : list.all()) {
        if (is_focusable(w.role)) {
            out.push_back({w.name, w.role, w.group});
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& os, const Control& f) {
    return os << f.name << " " << static_cast<int>(f.role) << " " << f.group;
}

// Each page hands the view its widgets in reading order, the Tab order:
// the keyboard reaches these controls and no others.
TEST_F(PanelTest, EachPageGivesTheViewItsControlsInReadingOrder) {
    constexpr Role kPush = Role::PushButton;
    const std::vector<Control> overview = {
        {"stop_btn", kPush, ""},
        {"row_button:claude", kPush, ""},
        {"row_use:claude", kPush, ""},
        {"claude_open", kPush, ""},
        {"mode_change", kPush, ""},
        {"row_use:chatgpt", kPush, ""},
        {"row_button:chatgpt", kPush, ""},
        {"open:chatgpt", kPush, ""},
        {"row_use:antigravity", kPush, ""},
        {"row_button:antigravity", kPush, ""},
        {"open:antigravity", kPush, ""},
        {"check_btn", kPush, ""},
        {"split_btn", kPush, ""},
        {"recent_all", kPush, ""},
    };
    const std::vector<Control> settings = {
        {"safety:dirty_save", kPush, ""},
        {"safety:dirty_revert", kPush, ""},
        {"safety:mode:pc", Role::RadioButton, "mode"},
        {"safety:mode:chat", Role::RadioButton, "mode"},
        {"safety:mode:none", Role::RadioButton, "mode"},
        {"safety:every_box", Role::CheckBox, ""},
        {"safety:full_switch", Role::CheckBox, ""},
        {"safety:split_switch", Role::CheckBox, ""},
        {"safety:side:left", Role::RadioButton, "side"},
        {"safety:side:right", Role::RadioButton, "side"},
        {"safety:share_track", Role::Slider, ""},
        {"safety:pins_box", Role::EditableText, ""},
        {"safety:save", kPush, ""},
        {"safety:revert", kPush, ""},
    };
    const std::vector<Control> log = {
        {widget::kFilterEntry, Role::EditableText, ""},
        {"log_clear", kPush, ""},
        {widget::kLogBox, Role::List, ""},
    };
    const std::vector<Control> guide = {
        {"guide:sample0", kPush, ""},
        {"guide:sample1", kPush, ""},
        {"guide:sample2", kPush, ""},
    };
    const std::map<PageKey, std::vector<Control>> expected = {
        {PageKey::Overview, overview},
        {PageKey::Settings, settings},
        {PageKey::Log, log},
        {PageKey::Guide, guide},
    };
    ASSERT_EQ(pages().size(), expected.size());
    for (const Page& p : pages()) {
        panel->run(show_page_command(p.key));
        ASSERT_EQ(view.pages.back(), p.name);
        ASSERT_EQ(view.widgets.count(p.key), 1u) << p.name;
        EXPECT_EQ(focusable(view.widgets.at(p.key)), expected.at(p.key)) << p.name;
        for (const Widget& w : view.widgets.at(p.key).all()) {
            EXPECT_EQ(w.page, p.key) << w.name;
        }
    }

    const WidgetList sidebar = sidebar_widgets("assets");
    EXPECT_EQ(focusable(sidebar), (std::vector<Control>{
                                      {"nav:overview", kPush, ""},
                                      {"nav:settings", kPush, ""},
                                      {"nav:log", kPush, ""},
                                      {"nav:guide", kPush, ""},
                                      {kUpdateButton, kPush, ""},
                                  }));
    EXPECT_EQ(sidebar.find(widget::kSideStatus)->role, Role::StaticText);

    // The view finds widgets by name: no name is used twice, on any page.
    std::set<std::string> names;
    std::vector<const WidgetList*> lists = {&sidebar};
    for (const auto& [key, list] : view.widgets) {
        lists.push_back(&list);
    }
    for (const WidgetList* list : lists) {
        for (const Widget& w : list->all()) {
            EXPECT_TRUE(names.insert(w.name).second) << w.name;
        }
    }
}

// The sidebar's entries and the links between pages show their page; a
// name of no page shows nothing.
TEST_F(PanelTest, TheSidebarShowsEveryPageOfTheList) {
    const WidgetList sidebar = sidebar_widgets("assets");
    for (const Page& p : pages()) {
        const Widget* entry = sidebar.find(nav_name(p.key));
        ASSERT_NE(entry, nullptr) << p.name;
        panel->run(entry->look.command);
        EXPECT_EQ(view.pages.back(), p.name);
    }
    EXPECT_EQ(sidebar.find(nav_name(PageKey::Settings))->look.text, "⚙   Cài đặt an toàn");
    const size_t shown = view.pages.size();
    panel->run({Command::Kind::ShowPage, "nowhere"});
    EXPECT_EQ(view.pages.size(), shown);
}

// The safety page's widgets follow its state: a change shows the unsaved
// bar and makes the save buttons live; undo hides it again.
TEST_F(PanelTest, TheSafetyPageWidgetsFollowItsState) {
    panel->run(show_page_command(PageKey::Settings));
    WidgetList& widgets = view.widgets.at(PageKey::Settings);
    const auto state = [&] {
        show_safety_state(*panel->safety_page(),
                          [&](const std::string& name) { return widgets.find(name); });
    };
    const auto at = [&](const std::string& part) { return *widgets.find(safety_widget(part)); };
    state();
    EXPECT_FALSE(at("dirty_bar").visible);
    EXPECT_FALSE(at("revert").visible);
    EXPECT_EQ(at("save").look.fill, kSlate);
    EXPECT_EQ(at("save").look.command.kind, Command::Kind::None);
    EXPECT_EQ(at("side:right").look.fill, kBlue);  // the stored side
    EXPECT_EQ(at("share_hint").look.text,
              "Claude chiếm 35% chiều ngang màn hình, phần mềm chiếm phần còn lại.");

    panel->run({Command::Kind::PickSide, "left"});
    state();
    EXPECT_TRUE(at("dirty_bar").visible);
    EXPECT_TRUE(at("revert").visible);
    EXPECT_EQ(at("save").look.command, Command(Command::Kind::SaveSettings));
    EXPECT_EQ(at("side:left").look.fill, kBlue);
    EXPECT_NE(at("side:right").look.fill, kBlue);
    EXPECT_EQ(at("side:left").look.text, "Claude bên trái");

    panel->run({Command::Kind::RevertSettings});
    state();
    EXPECT_FALSE(at("dirty_bar").visible);
    EXPECT_EQ(at("side:right").look.fill, kBlue);
}

// What assistive tools are told of the safety page's controls follows its
// state: the chosen choices are selected, the switches that are on checked,
// and the save button is unavailable while nothing changed.
TEST_F(PanelTest, TheSafetyPagesControlsTellTheirStates) {
    panel->run(show_page_command(PageKey::Settings));
    WidgetList& widgets = view.widgets.at(PageKey::Settings);
    const auto state_of = [&](const std::string& part) {
        show_safety_state(*panel->safety_page(),
                          [&](const std::string& name) { return widgets.find(name); });
        const Widget& w = *widgets.find(safety_widget(part));
        return control_state(w.role, w.look);
    };
    const ControlState off;
    const ControlState selected{.selected = true};
    const ControlState checked{.checked = true};
    EXPECT_EQ(state_of("mode:pc"), selected);  // the stored mode
    EXPECT_EQ(state_of("mode:none"), off);
    EXPECT_EQ(state_of("every_box"), off);
    EXPECT_EQ(state_of("full_switch"), off);
    EXPECT_EQ(state_of("split_switch"), checked);
    EXPECT_EQ(state_of("side:right"), selected);
    EXPECT_EQ(state_of("side:left"), off);
    EXPECT_EQ(state_of("save"), ControlState{.unavailable = true});

    panel->run({Command::Kind::PickMode, "none"});
    panel->run({Command::Kind::ToggleSplit});
    panel->run({Command::Kind::PickSide, "left"});
    EXPECT_EQ(state_of("mode:none"), selected);
    EXPECT_EQ(state_of("mode:pc"), off);
    // Not asking at all, the box cannot be changed.
    EXPECT_EQ(state_of("every_box"), ControlState{.unavailable = true});
    EXPECT_EQ(state_of("split_switch"), off);
    EXPECT_EQ(state_of("side:left"), selected);
    EXPECT_EQ(state_of("side:right"), off);
    EXPECT_EQ(state_of("save"), off);
}

// The sidebar's and the shown page's controls for the focus model as the
// view shows them: the looks and visibility the panel set, the safety
// page's state.
std::vector<Focusable> shown_controls(Panel& panel, FakeView& view, PageKey key) {
    panel.run(show_page_command(key));
    run_scheduled(*view.calls, 0, true);
    const WidgetList sidebar = sidebar_widgets("assets");
    std::deque<Widget> all(sidebar.all().begin(), sidebar.all().end());
    const auto& page_widgets = view.widgets.at(key).all();
    all.insert(all.end(), page_widgets.begin(), page_widgets.end());
    for (Widget& w : all) {
        if (const auto look = view.looks.find(w.name); look != view.looks.end()) {
            w.look = look->second;
        }
        if (const auto shown = view.shown.find(w.name); shown != view.shown.end()) {
            w.visible = shown->second;
        }
    }
    if (key != PageKey::Settings) {
        return focusables(all, key);
    }
    show_safety_state(*panel.safety_page(), [&](const std::string& name) -> Widget* {
        const auto found =
            std::find_if(all.begin(), all.end(), [&](const Widget& w) { return w.name == name; });
        return found != all.end() ? &*found : nullptr;
    });
    std::vector<Focusable> controls = focusables(all, key);
    add_safety_focusables(*panel.safety_page(), false, controls);
    return controls;
}

// Tab from no focus, once round.
std::vector<std::string> tab_stops(FocusRing& ring) {
    ring.clear();
    std::vector<std::string> stops;
    for (size_t i = 0; i < ring.controls().size(); ++i) {
        const KeyOutcome o = ring.press({Key::Tab});
        if (o.kind != KeyOutcome::Kind::Moved || (!stops.empty() && o.focused == stops.front())) {
            break;
        }
        stops.push_back(o.focused);
    }
    return stops;
}

// The sidebar first, then the page in reading order: one stop per group
// (at its chosen member), nothing hidden or unavailable, the safety page's
// cards and notes where they lie.
TEST_F(PanelTest, EachPagesTabStops) {
    panel->start();
    const std::vector<std::string> nav = {"nav:overview", "nav:settings", "nav:log", "nav:guide",
                                          kUpdateButton};
    const std::map<PageKey, std::vector<std::string>> pages_stops = {
        {PageKey::Overview,
         {widget::kStopButton, "row_button:claude", "claude_open", "mode_change",
          "row_button:chatgpt", "open:chatgpt", "row_button:antigravity", "open:antigravity",
          "check_btn", "split_btn", "recent_all"}},
        {PageKey::Settings,
         {"safety:mode:pc", "safety:every_box", kAppsCard, kFoldersCard, "safety:full_switch",
          "safety:split_switch", "safety:side:right", "safety:share_track", "safety:pins_box"}},
        {PageKey::Log, {widget::kFilterEntry, "log_clear", widget::kLogBox}},
        {PageKey::Guide, {"guide:sample0", "guide:sample1", "guide:sample2"}},
    };
    FocusRing ring;
    for (const auto& [key, stops] : pages_stops) {
        ring.set_controls(shown_controls(*panel, view, key));
        std::vector<std::string> expected = nav;
        expected.insert(expected.end(), stops.begin(), stops.end());
        EXPECT_EQ(tab_stops(ring), expected) << page(key).name;
    }
}

// Space, Enter and the arrows give the command a click gives; the panel
// runs it.
TEST_F(PanelTest, KeysRunWhatAClickRuns) {
    panel->start();
    FocusRing ring;
    const auto show = [&](PageKey key) { ring.set_controls(shown_controls(*panel, view, key)); };
    // A key on the control `at`; what it runs goes to the panel, as the
    // window hands it on.
    const auto press = [&](const std::string& at, KeyPress key) {
        EXPECT_TRUE(ring.focus(at)) << at;
        const KeyOutcome outcome = ring.press(key);
        if (outcome.kind == KeyOutcome::Kind::Run) {
            panel->run(outcome.command);
            run_scheduled(*view.calls, 0, true);
        }
        return outcome;
    };
    // Stopped, the stop button allows again, by Space as by a click.
    settings::set_stopped(true);
    panel->refresh_status();
    show(PageKey::Overview);
    EXPECT_EQ(press(widget::kStopButton, {Key::Space}).command, Command(Command::Kind::AllowAgain));
    EXPECT_FALSE(settings::is_stopped());
    EXPECT_EQ(press("check_btn", {Key::Enter}).command, Command(Command::Kind::TestCapture));
    press("nav:settings", {Key::Enter});
    EXPECT_EQ(view.pages.back(), "settings");

    show(PageKey::Settings);
    SafetyPage& page = *panel->safety_page();
    EXPECT_EQ(press("safety:mode:pc", {Key::Right}).focused, "safety:mode:chat");
    EXPECT_EQ(page.mode_picker().selected(), "chat");
    show(PageKey::Settings);
    press("safety:every_box", {Key::Space});
    EXPECT_TRUE(page.mode_picker().every());
    press("safety:share_track", {Key::End});
    EXPECT_EQ(page.width_share(), kWidthShareMax);
    show(PageKey::Settings);
    press("safety:share_track", {Key::PageDown});
    EXPECT_EQ(page.width_share(), kWidthShareMax - 2 * kWidthShareStep);
    const bool split = page.split();
    press("safety:split_switch", {Key::Space});
    EXPECT_NE(page.split(), split);
    press("safety:side:right", {Key::Left});
    EXPECT_EQ(page.side(), "left");
    EXPECT_TRUE(page.dirty());
    show(PageKey::Settings);
    EXPECT_EQ(press("safety:save", {Key::Space}).command, Command(Command::Kind::SaveSettings));
    EXPECT_FALSE(page.dirty());
    EXPECT_EQ(settings::Settings::load().ai_width_pct, kWidthShareMax - 2 * kWidthShareStep);
}

// The dialogs' buttons are their Tab stops, the texts are not; Enter
// presses the chief button, Escape the one that answers as the close box.
TEST(DialogKeyboard, TheButtonsAreTheStops) {
    struct Case {
        WidgetList widgets;
        DialogButtons buttons;
        std::vector<std::string> stops;
        std::string escape_answer;
    };
    const std::vector<Case> cases = {
        {choice_widgets("Tiếp tục?", "Có", "Không"), kChoiceButtons, {"ok", "cancel"}, "cancel"},
        {chat_widgets("Mở Claude?"), kChatButtons, {"new", "old", "later"}, "later"},
    };
    for (const auto& c : cases) {
        FocusRing ring;
        ring.set_controls(focusables(c.widgets.all(), std::nullopt));
        ring.set_default(c.buttons.enter);
        ring.set_cancel(c.buttons.escape);
        EXPECT_EQ(tab_stops(ring), c.stops);
        ring.clear();
        EXPECT_EQ(ring.press({Key::Enter}).command, Command(Command::Kind::None, c.stops.front()));
        EXPECT_EQ(ring.press({Key::Escape}).command, Command(Command::Kind::None, c.escape_answer));
    }
}

}  // namespace
}  // namespace hdb::gui
