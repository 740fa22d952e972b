// The safety page's model against the real settings store in a test data
// folder, with the applications card, the program-name resolving and the
// background thread replaced.
#include <gtest/gtest.h>

#include "fake_bridge.h"
#include "fakes.h"
#include "gui/panel.h"
#include "gui/safety_page.h"
#include "platform/clock.h"
#include "settings/errors.h"
#include "settings/home.h"
#include "settings/settings.h"
#include "text/utf.h"

namespace hdb::gui {
namespace {

using settings::Settings;

class FakeHost : public SafetyHost {
  public:
    bool ask(const std::string& message) override {
        asked.push_back(message);
        if (answers.empty()) {
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void error(const std::string& message) override { errors.push_back(message); }
    std::shared_ptr<Dispatcher> dispatcher() override { return calls; }
    void refresh_status() override { ++refreshes; }
    void changed() override { ++changes; }

    std::deque<bool> answers;
    std::vector<std::string> asked, errors;
    std::shared_ptr<FakeDispatcher> calls = std::make_shared<FakeDispatcher>();
    int refreshes = 0;
    int changes = 0;
};

class SafetyPageTest : public GuiHome {
  protected:
    void SetUp() override {
        GuiHome::SetUp();
        services = SafetyServices::installed();
        services.resolve_exes = [this](const std::vector<apps::AppEntry>& entries) {
            std::vector<std::string> exes;
            for (const auto& e : entries) {
                exes.push_back(e.name + ".exe-of");
            }
            ++resolves;
            return exes;
        };
        services.background = [this](std::function<void()> work) { background.push_back(work); };
        services.listing = [this] { return listed; };
        services.roots = [] { return std::vector<std::string>{"C:\\"}; };
        services.choose_folder = [] { return std::string(); };
    }
    static void store(const std::function<void(Settings&)>& change) {
        Settings s;
        change(s);
        s.save();
    }
    std::unique_ptr<SafetyPage> page() { return std::make_unique<SafetyPage>(host, services); }
    // The calls scheduled on the window thread so far (the listing's result
    // among them, once its worker is done), run in order.
    std::vector<Posted> run_posted(int horizon_ms = 0) {
        std::vector<Posted> later;
        for (int round = 0; round < 100; ++round) {
            platform::real_clock().sleep(0.005);
            for (auto& p : host.calls->take()) {
                if (p.delay_ms <= horizon_ms) {
                    p.call();
                } else {
                    later.push_back(std::move(p));
                }
            }
        }
        return later;
    }
    void run_background() {
        auto work = std::move(background);
        background.clear();
        for (auto& w : work) {
            w();
        }
    }

    FakeHost host;
    SafetyServices services;
    std::vector<apps::AppEntry> listed;
    std::vector<std::function<void()>> background;
    int resolves = 0;
};

// ---- the ask-mode picker and the full-access card ----

TEST(ModePickerTest, BuiltFromTheSettings) {
    struct Case {
        std::string confirm;
        bool away;
        std::string mode;
        bool every;
    };
    for (const auto& c : std::vector<Case>{{"all", true, "chat", true},
                                           {"none", true, "none", false},
                                           {"risky", false, "pc", false},
                                           {"all", false, "pc", true}}) {
        Settings s;
        s.confirm_mode = c.confirm;
        s.away_mode = c.away;
        int calls = 0;
        const ModePicker picker(s, [&] { ++calls; });
        EXPECT_EQ(picker.selected(), c.mode) << c.confirm;
        EXPECT_EQ(picker.applied(), c.mode);
        EXPECT_EQ(picker.every(), c.every);
        EXPECT_EQ(picker.every_enabled(), c.mode != "none");
        EXPECT_FALSE(picker.risky());
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(picker.status().text, "Đang dùng: " + ask_mode_label(c.mode));
        EXPECT_EQ(picker.status().text_colour, kText);
    }
    Settings chat;
    chat.confirm_mode = "all";
    chat.away_mode = true;
    const ModePicker picker(chat);
    const Look chosen = picker.button("chat");
    EXPECT_EQ(chosen.text, "✓ Hỏi qua khung chat");
    EXPECT_EQ(chosen.fill, kBlue);
    EXPECT_EQ(chosen.text_colour, kWhite);
    EXPECT_EQ(chosen.hover, kBlueHover);
    EXPECT_EQ(chosen.border_width, 0);
    EXPECT_EQ(chosen.command, (Command{Command::Kind::PickMode, "chat"}));
    const Look other = picker.button("pc");
    EXPECT_EQ(other.text, "Hỏi trên máy");
    EXPECT_EQ(other.fill, kTransparent);
    EXPECT_EQ(other.text_colour, kText);
    EXPECT_EQ(other.hover, kBorder);
    EXPECT_EQ(other.border_width, 2);
    EXPECT_EQ(other.border, kBorder);
}

TEST(ModePickerTest, ChoosingAndSaving) {
    Settings s;  // "risky", at the computer
    int calls = 0;
    ModePicker picker(s, [&] { ++calls; });
    picker.toggle_every();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(picker.status().text, "Đang dùng: Hỏi trên máy");
    EXPECT_FALSE(picker.risky());

    picker.pick("pc");  // the chosen one: nothing
    EXPECT_EQ(calls, 1);

    picker.pick("none");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(picker.status().text, "Đang chọn: Không hỏi  (chưa lưu · đang dùng: Hỏi trên máy)");
    EXPECT_EQ(picker.status().text_colour, 0xB7791Fu);
    EXPECT_EQ(picker.hint(),
              "Claude tự làm mọi việc, không hỏi. Vẫn dừng khẩn cấp được; phím tắt nguy hiểm "
              "(khoá máy, Ctrl+Alt+Del) luôn bị chặn; và chỉ dùng các ứng dụng trong danh sách "
              "được phép (nếu có).");
    EXPECT_FALSE(picker.every_enabled());
    EXPECT_TRUE(picker.risky());
    EXPECT_EQ(picker.value(), std::make_pair(std::string("none"), true));
    picker.toggle_every();  // disabled
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(picker.every());

    picker.pick("pc");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(picker.status().text, "Đang dùng: Hỏi trên máy");
    EXPECT_TRUE(picker.every_enabled());
    EXPECT_TRUE(picker.every());

    picker.pick("none");
    picker.mark_saved();
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(picker.risky());
    EXPECT_EQ(picker.status().text, "Đang dùng: Không hỏi");
    picker.pick("pc");
    picker.pick("none");
    EXPECT_FALSE(picker.risky());
    picker.pick("elsewhere");
    EXPECT_EQ(picker.selected(), "none");
}

TEST(ModePickerTest, Hints) {
    Settings s;
    ModePicker picker(s);
    EXPECT_EQ(picker.hint(),
              "Hiện hộp thoại hỏi ngay trên máy: luôn hỏi khi Claude bật phần mềm mới, đóng "
              "chương trình, xoá vĩnh viễn hoặc gõ lệnh nguy hiểm. Hợp khi bạn ngồi ở máy.");
    picker.pick("chat");
    EXPECT_EQ(picker.hint(),
              "Claude hỏi ngay trong khung chat thay vì hộp thoại trên máy, nên trả lời được từ "
              "điện thoại khi đi vắng. Máy được giữ thức. Hãy để máy mở khoá.");
}

TEST(FullAccessCardTest, OnlySwitchingOnIsRisky) {
    Settings off;
    int calls = 0;
    FullAccessCard card(off, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    card.toggle();
    EXPECT_TRUE(card.value());
    EXPECT_TRUE(card.risky());
    card.toggle();
    EXPECT_FALSE(card.value());
    EXPECT_FALSE(card.risky());
    EXPECT_EQ(calls, 2);
    card.toggle();
    card.mark_saved();
    EXPECT_FALSE(card.risky());

    Settings on;
    on.full_access = true;
    FullAccessCard granted(on);  // no on_change: flips all the same
    granted.toggle();
    EXPECT_FALSE(granted.risky());
    granted.toggle();
    EXPECT_FALSE(granted.risky());
}

// ---- the page ----

TEST_F(SafetyPageTest, AFreshPageShowsTheStoredSettings) {
    store([](Settings& s) {
        s.ai_side = "left";
        s.ai_width_pct = 22;  // stored, between the slider's positions
        s.side_by_side = false;
        s.pinned_notes = "dự án A";
        s.max_width = 1600;
    });
    const auto p = page();
    EXPECT_FALSE(p->dirty());
    EXPECT_EQ(p->saved_message(), "");
    EXPECT_EQ(p->side(), "left");
    EXPECT_FALSE(p->split());
    EXPECT_EQ(p->width_share(), 22);
    EXPECT_EQ(p->width_hint(),
              "Claude chiếm 22% chiều ngang màn hình, phần mềm chiếm phần còn lại.");
    EXPECT_EQ(p->pins(), "dự án A");
    EXPECT_EQ(p->pins_counter().text, "7/2000 ký tự");
    EXPECT_EQ(p->pins_counter().text_colour, kMuted);

    for (const auto& [stored, shown] :
         std::vector<std::pair<std::string, std::string>>{{"right", "right"}, {"left", "left"}}) {
        store([&](Settings& s) { s.ai_side = stored; });
        EXPECT_EQ(page()->side(), shown);
    }
}

TEST_F(SafetyPageTest, WhatMakesThePageDirty) {
    auto p = page();
    p->pick_side("right");    // already chosen
    p->move_width_share(35);  // where the hint is
    p->pick_mode("pc");
    EXPECT_FALSE(p->dirty());

    p->move_width_share(40);
    EXPECT_TRUE(p->dirty());
    EXPECT_EQ(p->width_hint(),
              "Claude chiếm 40% chiều ngang màn hình, phần mềm chiếm phần còn lại.");
    p->move_width_share(35);
    EXPECT_TRUE(p->dirty());

    for (const auto& change : std::vector<std::function<void(SafetyPage&)>>{
             [](SafetyPage& q) { q.toggle_split(); }, [](SafetyPage& q) { q.pick_side("left"); },
             [](SafetyPage& q) { q.pick_mode("chat"); },
             [](SafetyPage& q) { q.toggle_every_action(); },
             [](SafetyPage& q) { q.toggle_full_access(); },
             [](SafetyPage& q) { q.pins_key_released(q.pins()); },  // an arrow key
         }) {
        p = page();
        change(*p);
        EXPECT_TRUE(p->dirty());
    }
    p = page();
    p->app_picker().select_none();
    EXPECT_TRUE(p->dirty());
    p = page();
    p->folder_picker().set_all(false);
    EXPECT_TRUE(p->dirty());
}

TEST_F(SafetyPageTest, ThePinnedNotesCounter) {
    const auto p = page();
    const std::string two_thousand(2000, 'a');
    p->pins_key_released("\n  " + two_thousand + " \t\n");
    EXPECT_EQ(p->pins_counter().text, "2000/2000 ký tự");
    EXPECT_EQ(p->pins_counter().text_colour, kMuted);
    p->pins_key_released(two_thousand + "ă");
    EXPECT_EQ(p->pins_counter().text, "2001/2000 ký tự");
    EXPECT_EQ(p->pins_counter().text_colour, kRed);
}

TEST_F(SafetyPageTest, ShowingThePageAgainKeepsUnsavedNotes) {
    store([](Settings& s) { s.pinned_notes = "cũ"; });
    const auto p = page();
    store([](Settings& s) { s.pinned_notes = "từ khung chat"; });
    p->load_pins();  // no edits: the box follows the store
    EXPECT_EQ(p->pins(), "từ khung chat");
    EXPECT_FALSE(p->dirty());

    p->pins_key_released("đang gõ");
    p->load_pins();
    EXPECT_EQ(p->pins(), "đang gõ");
    EXPECT_TRUE(p->dirty());
}

TEST_F(SafetyPageTest, SavingWritesEveryFieldOfThePage) {
    store([](Settings& s) {
        s.keep_awake = true;
        s.admin_mode = true;
        s.last_version = "1.7.6";
        s.connected_ais = std::vector<std::string>{"claude"};
        s.active_ai = "claude";
        s.max_width = 1600;
    });
    const auto p = page();
    // Written by others after the page was built: kept, but for max_width,
    // which the page writes back as it read it.
    store([](Settings& s) {
        s.keep_awake = true;
        s.admin_mode = false;
        s.last_version = "1.7.7";
        s.connected_ais = std::vector<std::string>{"claude", "chatgpt"};
        s.active_ai = "chatgpt";
        s.max_width = 900;
    });
    p->pick_mode("chat");
    p->toggle_every_action();
    p->toggle_split();
    p->pick_side("left");
    p->move_width_share(45);
    p->pins_key_released("\n\n  ghi chú  \n");
    p->save();
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(host.errors.empty());
    const Settings s = Settings::load();
    EXPECT_EQ(s.confirm_mode, "all");
    EXPECT_TRUE(s.away_mode);
    EXPECT_FALSE(s.side_by_side);
    EXPECT_EQ(s.ai_side, "left");
    EXPECT_EQ(s.ai_width_pct, 45);
    EXPECT_EQ(s.pinned_notes, "ghi chú");
    EXPECT_EQ(s.max_width, 1600);
    EXPECT_TRUE(s.keep_awake);
    EXPECT_FALSE(s.admin_mode);
    EXPECT_EQ(s.last_version, "1.7.7");
    EXPECT_EQ(s.active_ai, "chatgpt");
    EXPECT_EQ(s.connected_ais, (std::vector<std::string>{"claude", "chatgpt"}));

    EXPECT_FALSE(p->dirty());
    EXPECT_EQ(p->saved_message(), "✔ Đã lưu. Có hiệu lực ngay.");
    EXPECT_EQ(host.refreshes, 1);
    const auto timers = run_posted();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].delay_ms, 3000);
    timers[0].call();
    EXPECT_EQ(p->saved_message(), "");
}

TEST_F(SafetyPageTest, AChangeSoonAfterASaveEmptiesTheMessage) {
    const auto p = page();
    p->toggle_split();
    p->save();
    EXPECT_FALSE(p->saved_message().empty());
    p->toggle_split();
    EXPECT_EQ(p->saved_message(), "");
    EXPECT_TRUE(p->dirty());
    p->save();
    const auto timers = run_posted();
    ASSERT_EQ(timers.size(), 2u);  // one timer per save
    p->toggle_split();
    timers[1].call();
    EXPECT_TRUE(p->dirty());
}

TEST_F(SafetyPageTest, AMessageTimerOutlivingItsPageDoesNothing) {
    auto p = page();
    p->toggle_split();
    p->save();
    const auto timers = run_posted();
    p.reset();
    const int changes = host.changes;
    timers.at(0).call();
    EXPECT_EQ(host.changes, changes);
}

TEST_F(SafetyPageTest, ACleanPageSavesNothing) {
    const auto p = page();
    platform::remove_file(settings::settings_file());
    p->save();
    EXPECT_FALSE(platform::file_exists(settings::settings_file()));
    EXPECT_EQ(p->saved_message(), "");
}

TEST_F(SafetyPageTest, ThePinnedNotesAreCutToTheLimit) {
    const auto p = page();
    const std::string text = "  \n" + std::string(1999, 'x') + " " + std::string(500, 'y') + "  ";
    p->pins_key_released(text);
    p->save();
    // The space at the cut is stored (loading trims it).
    const std::string file = platform::read_file(settings::settings_file()).bytes;
    EXPECT_NE(file.find("\"" + std::string(1999, 'x') + " \""), std::string::npos);
    EXPECT_EQ(Settings::load().pinned_notes, std::string(1999, 'x'));
    EXPECT_EQ(p->pins(), text);  // the box keeps what was typed
    EXPECT_EQ(p->pins_counter().text_colour, kRed);
    p->load_pins();  // shown again: the stored notes
    EXPECT_EQ(p->pins(), Settings::load().pinned_notes);
}

TEST_F(SafetyPageTest, ChoosingNoQuestionsAsksFirst) {
    const auto p = page();
    p->pick_mode("none");
    p->save();  // answered no
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0],
              "Chuyển sang chế độ \"Không hỏi\"?\n\nClaude sẽ tự làm mọi việc mà không hỏi bạn. "
              "Vẫn còn nút dừng khẩn cấp và các phím tắt nguy hiểm luôn bị chặn, nhưng bạn sẽ "
              "không được hỏi trước từng việc.");
    EXPECT_EQ(Settings::load().confirm_mode, "risky");
    EXPECT_TRUE(p->dirty());

    host.answers = {true};
    p->save();
    EXPECT_EQ(Settings::load().confirm_mode, "none");
    EXPECT_FALSE(Settings::load().away_mode);
    EXPECT_FALSE(p->dirty());
    p->toggle_split();
    p->save();
    EXPECT_EQ(host.asked.size(), 2u);  // not asked again
}

TEST_F(SafetyPageTest, FullAccessAndNoQuestionsAskBothInOrder) {
    const auto p = page();
    p->pick_mode("none");
    p->toggle_full_access();
    host.answers = {true, false};
    p->save();
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_TRUE(host.asked[0].starts_with("Chuyển sang chế độ \"Không hỏi\"?"));
    EXPECT_EQ(host.asked[1],
              "Bật Toàn quyền?\n\nClaude sẽ được cài phần mềm, đổi cài đặt máy và chạy lệnh. Chỉ "
              "bật khi bạn tin tưởng việc đang giao, và nên để chế độ hỏi là \"Hỏi trên máy\" "
              "hoặc \"Hỏi qua khung chat\".");
    EXPECT_EQ(Settings::load().confirm_mode, "risky");
    EXPECT_FALSE(Settings::load().full_access);
    EXPECT_TRUE(p->dirty());

    host.answers = {true, true};
    p->save();
    EXPECT_TRUE(Settings::load().full_access);
    EXPECT_TRUE(page()->full_card().value());

    // Switching it off asks nothing.
    const auto q = page();
    q->toggle_full_access();
    q->save();
    EXPECT_EQ(host.asked.size(), 4u);
    EXPECT_FALSE(Settings::load().full_access);
}

TEST_F(SafetyPageTest, AFailingSaveShowsAnErrorAndStaysDirty) {
    const auto p = page();
    p->pick_mode("none");
    p->toggle_full_access();
    services.update = [](const SettingsChange&) -> Settings {
        throw settings::FileError("Không ghi được tệp settings.tmp");
    };
    const auto failing = std::make_unique<SafetyPage>(host, services);
    failing->pick_mode("none");
    host.answers = {true};
    failing->save();
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0],
              "Chưa lưu được cài đặt, các thay đổi vẫn còn trên trang:\nKhông ghi được tệp "
              "settings.tmp");
    EXPECT_TRUE(failing->dirty());
    EXPECT_EQ(failing->saved_message(), "");
    EXPECT_TRUE(failing->mode_picker().risky());  // the next save asks again
    EXPECT_TRUE(run_posted().empty());
    EXPECT_EQ(host.refreshes, 0);
}

TEST_F(SafetyPageTest, ADamagedSettingsFileIsNeverSavedOver) {
    for (const bool unreadable : {false, true}) {
        const std::string damaged = "{\"confirm_mode\": ";
        if (unreadable) {
            std::filesystem::remove_all(std::filesystem::u8path(settings::settings_file()));
            std::filesystem::create_directory(std::filesystem::u8path(settings::settings_file()));
        } else {
            write(settings::settings_file(), damaged);
        }
        host.errors.clear();
        const auto p = page();
        p->toggle_split();
        p->save();
        ASSERT_EQ(host.errors.size(), 1u);
        EXPECT_TRUE(host.errors[0].starts_with("Chưa lưu được cài đặt")) << host.errors[0];
        EXPECT_NE(host.errors[0].find(settings::settings_file()), std::string::npos);
        EXPECT_TRUE(p->dirty());
        if (!unreadable) {
            EXPECT_EQ(platform::read_file(settings::settings_file()).bytes, damaged);
        }
    }
    std::filesystem::remove_all(std::filesystem::u8path(settings::settings_file()));
}

TEST_F(SafetyPageTest, TheProgramsOfTheAllowedApplications) {
    const apps::AppEntry excel("Excel", "C:\\e.lnk", "menu Start");
    const apps::AppEntry word("Word", "C:\\w.lnk", "Desktop");
    const apps::AppEntry zalo("Zalo", "C:\\z.lnk", "Desktop");
    const apps::AppEntry notepad("Notepad", "C:\\n.lnk", "menu Start");
    struct Case {
        const char* what;
        std::vector<apps::AppEntry> listed;
        bool loaded;
        std::function<void(AppPicker&)> change;
        bool limit;
        std::vector<std::string> names;
        std::vector<std::string> exes_after_save;  // before the background step
        std::vector<std::string> exes_after_step;
    };
    const std::vector<Case> cases = {
        {"limit off",
         {word, zalo},
         true,
         [](AppPicker& a) { a.select_all(); },
         false,
         {"Word", "Zalo"},
         {},
         {}},
        {"nothing chosen",
         {word, zalo},
         true,
         [](AppPicker& a) { a.select_none(); },
         true,
         {},
         {},
         {}},
        {"same names, list loaded",
         {word, zalo},
         true,
         [](AppPicker&) {},
         true,
         {"Word", "Zalo"},
         {"word", "zalo"},
         {"word.exe-of", "zalo.exe-of"}},
        {"list not loaded yet",
         {word, zalo},
         false,
         [](AppPicker&) {},
         true,
         {"Word", "Zalo"},
         {"word", "zalo"},
         {"word", "zalo"}},
        {"an application removed",
         {word, zalo},
         true,
         [](AppPicker& a) { a.toggle("Zalo"); },
         true,
         {"Word"},
         {},
         {"word.exe-of"}},
        {"only a name without a program left",
         {word},
         true,
         [](AppPicker& a) { a.toggle("Word"); },
         true,
         {"Zalo"},
         {},
         {}},
        {"an application added",
         {excel, notepad, word, zalo},
         true,
         [](AppPicker& a) { a.toggle("Excel"); },
         true,
         {"Excel", "Word", "Zalo"},
         {},
         {"excel.exe-of", "word.exe-of", "zalo.exe-of"}},
    };
    for (const auto& c : cases) {
        store([](Settings& s) {
            s.limit_apps = true;
            s.allowed_apps = {"Zalo", "Word"};
            s.allowed_exes = {"word", "zalo"};
        });
        listed = c.listed;
        const auto p = page();
        if (c.loaded) {
            run_posted();
            ASSERT_FALSE(p->app_picker().loading()) << c.what;
        }
        c.change(p->app_picker());
        p->mark_dirty();
        p->save();
        const Settings s = Settings::load();
        EXPECT_EQ(s.limit_apps, c.limit) << c.what;
        EXPECT_EQ(s.allowed_apps, c.names) << c.what;
        EXPECT_EQ(s.allowed_exes, c.exes_after_save) << c.what;
        const bool resolves = c.limit && !c.exes_after_step.empty() && c.loaded;
        EXPECT_EQ(background.size(), resolves ? 1u : 0u) << c.what;
        run_background();
        EXPECT_EQ(Settings::load().allowed_exes, c.exes_after_step) << c.what;
    }
    run_posted();
}

TEST_F(SafetyPageTest, AnOlderBackgroundStepYieldsToALaterSave) {
    listed = {apps::AppEntry("Word", "C:\\w.lnk", "Desktop"),
              apps::AppEntry("Zalo", "C:\\z.lnk", "Desktop")};
    store([](Settings& s) {
        s.limit_apps = true;
        s.allowed_apps = {"Zalo"};
    });
    const auto p = page();
    run_posted();
    p->mark_dirty();
    p->save();
    p->app_picker().toggle("Zalo");
    p->app_picker().toggle("Word");
    p->save();
    ASSERT_EQ(background.size(), 2u);
    background[1]();
    background[0]();  // the first save's step ends last: it writes nothing
    background.clear();
    EXPECT_EQ(Settings::load().allowed_apps, std::vector<std::string>{"Word"});
    EXPECT_EQ(Settings::load().allowed_exes, std::vector<std::string>{"word.exe-of"});
}

TEST_F(SafetyPageTest, BeforeTheListArrivesTheStoredChoiceIsKept) {
    store([](Settings& s) {
        s.limit_apps = true;
        s.allowed_apps = {"b", "A"};
        s.allowed_exes = {"a", "b"};
        s.limit_folders = true;
        s.folder_rules = {{"D:\\Data", "write"}};
    });
    const auto p = page();
    p->toggle_split();
    p->save();
    const Settings s = Settings::load();
    EXPECT_EQ(s.allowed_apps, (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(s.allowed_exes, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(s.limit_folders);
    EXPECT_EQ(s.folder_rules, (std::vector<settings::FolderRule>{{"D:\\Data", "write"}}));
    EXPECT_TRUE(background.empty());
    run_posted();
}

// ---- the page in the panel ----

class SafetyPanelTest : public SafetyPageTest {
  protected:
    void SetUp() override {
        SafetyPageTest::SetUp();
        Settings s;
        s.connected_ais = std::vector<std::string>{};
        s.save();
        panel_services.today = [] { return std::string("2026-12-19"); };
        panel_services.safety = services;
        panel = std::make_unique<Panel>(view, table, panel_services);
    }
    FakeTable table;
    FakeView view;
    PanelServices panel_services;
    std::unique_ptr<Panel> panel;
};

TEST_F(SafetyPanelTest, TheButtonsReachThePageAndUndoBuildsItAgain) {
    EXPECT_EQ(panel->safety_page(), nullptr);
    panel->run({Command::Kind::ShowPage, "settings"});
    ASSERT_NE(panel->safety_page(), nullptr);
    SafetyPage* first = panel->safety_page();
    panel->run({Command::Kind::PickWidthShare, "45"});
    panel->run({Command::Kind::PickSide, "left"});
    panel->run({Command::Kind::PickMode, "chat"});
    panel->run({Command::Kind::PickWidthShare, "4x"});
    EXPECT_TRUE(first->dirty());
    EXPECT_EQ(first->width_share(), 45);
    EXPECT_GT(view.changes["settings"], 0);

    panel->run({Command::Kind::RevertSettings});
    SafetyPage* second = panel->safety_page();
    EXPECT_FALSE(second->dirty());
    EXPECT_EQ(second->width_share(), 35);
    EXPECT_EQ(second->side(), "right");
    EXPECT_EQ(second->mode_picker().selected(), "pc");
    EXPECT_EQ(view.pages.back(), "settings");
    EXPECT_TRUE(view.messages.empty());  // no question

    panel->run({Command::Kind::ToggleSplit});
    panel->run({Command::Kind::SaveSettings});
    EXPECT_FALSE(Settings::load().side_by_side);
    EXPECT_FALSE(second->dirty());
    // The saved message's timer went through the view's dispatcher.
    bool timed = false;
    for (const auto& p : view.calls->take()) {
        timed = timed || p.delay_ms == 3000;
    }
    EXPECT_TRUE(timed);
}

TEST_F(SafetyPanelTest, ShowingThePageReloadsThePinnedNotes) {
    panel->run({Command::Kind::ShowPage, "settings"});
    panel->run({Command::Kind::ShowPage, "overview"});
    store([](Settings& s) { s.pinned_notes = "ghim mới"; });
    panel->run({Command::Kind::ShowPage, "settings"});
    EXPECT_EQ(panel->safety_page()->pins(), "ghim mới");
    EXPECT_FALSE(panel->safety_page()->dirty());
}

// The administrator-mode card acts at once: it is built again with each
// page, and switching it never makes the page dirty.
TEST_F(SafetyPanelTest, TheAdministratorModeCardLeavesThePageClean) {
    auto bridge = std::make_shared<FakeBridge>();
    panel_services.admin_bridge = bridge;
    panel = std::make_unique<Panel>(view, table, panel_services);
    ASSERT_NE(panel->admin_card(), nullptr);
    panel->run({Command::Kind::ShowPage, "settings"});
    const auto query = [this] {
        for (int i = 0; i < 200 && panel->admin_card()->look().button.empty(); ++i) {
            platform::real_clock().sleep(0.005);
            for (auto& p : view.calls->take()) {
                if (p.delay_ms == 0) {
                    p.call();
                }
            }
        }
    };
    query();
    EXPECT_EQ(panel->admin_card()->look().button, "Bật (hỏi UAC một lần)");
    view.answers = {true};
    panel->admin_card()->toggle();
    for (int i = 0; i < 200 && bridge->enables == 0; ++i) {
        platform::real_clock().sleep(0.005);
    }
    EXPECT_EQ(bridge->enables, 1);
    EXPECT_FALSE(panel->safety_page()->dirty());

    panel->run({Command::Kind::ToggleSplit});
    panel->run({Command::Kind::RevertSettings});
    EXPECT_EQ(panel->admin_card()->look().button, "");  // a new card, blank until its query
    query();
    EXPECT_FALSE(panel->admin_card()->look().button.empty());
    EXPECT_FALSE(panel->safety_page()->dirty());
    EXPECT_FALSE(Settings::load().admin_mode);  // the page wrote nothing
}

}  // namespace
}  // namespace hdb::gui
