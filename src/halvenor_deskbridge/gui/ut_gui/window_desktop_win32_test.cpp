// The panel window under Wine: each page and state drawn at 96 and 144 DPI,
// compared with the reference pictures kept beside this test. With
// HDB_SCREENSHOTS naming a folder, every picture is also written there.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/guide.h"
#include "gui/panel.h"
#include "panel_window_fixture_win32.h"
#include "platform/clipboard.h"
#include "platform/environment.h"
#include "platform/processes.h"
#include "settings/damaged.h"
#include "settings/markers.h"
#include "settings/settings.h"
#include "win32/keys_win32.h"
#include "win32/panel_window_win32.h"
#include "win32/scene_win32.h"
#include "winui/utf16.h"

namespace hdb::gui {
namespace {

// A refused opening, a click on text, keys, typing and a screenshot (hidden).
const std::string kSomeActions =
    "{\"time\": \"2026-12-19T13:40:00\", \"action\": \"press_keys\", \"keys\": [\"ctrl\", \"s\"]}\n"
    "{\"time\": \"2026-12-19T13:41:00\", \"action\": \"click_text\", \"description\": \"Click "
    "\\\"Lưu\\\"\"}\n"
    "{\"time\": \"2026-12-19T13:42:00\", \"action\": \"screenshot\"}\n"
    "{\"time\": \"2026-12-19T13:44:00\", \"action\": \"type_text\", \"description\": \"Gõ văn bản: "
    "xin chào rồi bấm Enter\"}\n"
    "{\"time\": \"2026-12-19T13:45:07\", \"action\": \"open_app\", \"description\": \"Mở "
    "'Excel'\", \"result\": \"denied\"}\n";

TEST_F(PanelWindowTest, PagesAndStatesAtBothDpis) {
    for (const double scale : {1.0, 1.5}) {
        std::filesystem::remove(std::filesystem::u8path(settings::stop_file()));
        std::filesystem::remove(std::filesystem::u8path(settings::log_file()));
        settings::Settings fresh;
        fresh.connected_ais = std::vector<std::string>{};
        fresh.save();
        for (const char* key : {"claude", "chatgpt", "antigravity"}) {
            table[key].in_config = false;
            table[key].running = false;
        }
        auto window = open(scale);
        check(*window, "overview-none");

        // Two clients working, ChatGPT chosen; Antigravity connected but closed.
        table["claude"].in_config = true;
        table["claude"].running = true;
        table["chatgpt"].in_config = true;
        table["chatgpt"].running = true;
        table["antigravity"].in_config = true;
        const auto claude = settings::mark_server_running("claude");
        const auto chatgpt = settings::mark_server_running("chatgpt");
        use_ai("chatgpt");
        window->panel().poll_ai_states();
        window->pump(600);
        check(*window, "overview-working");

        window->panel().run({Command::Kind::Stop});
        check(*window, "overview-stopped");
        window->panel().run({Command::Kind::AllowAgain});
        EXPECT_FALSE(settings::is_stopped());

        window->panel().run({Command::Kind::ShowPage, "guide"});
        check(*window, "guide");
        window->panel().run({Command::Kind::ShowPage, "log"});
        check(*window, "log-empty");
        platform::append_file(settings::log_file(), kSomeActions);
        window->pump(1700);  // the next heartbeat sees the new records
        check(*window, "log-entries");
        window->panel().run({Command::Kind::ShowPage, "overview"});
        claude();
        chatgpt();
        window->destroy();
        window->pump(100);
    }
}

TEST_F(PanelWindowTest, TheSearchBoxFiltersTheLogAsItIsTyped) {
    // The newest record holds a NUL, which must not cut the list short.
    platform::append_file(settings::log_file(),
                          kSomeActions +
                              "{\"time\": \"2026-12-19T13:46:00\", \"action\": "
                              "\"pin_note\", \"description\": \"a\\u0000b\"}\n");
    auto window = open(1.0);
    window->panel().run({Command::Kind::ShowPage, "log"});
    window->pump(100);
    const std::string all = window->text_of(widget::kLogBox);
    EXPECT_TRUE(all.starts_with("13:46:00   a�b\n13:45:07   Mở Excel   ✖ bị từ chối\n")) << all;
    EXPECT_TRUE(all.ends_with("13:40:00   Bấm phím Ctrl+S")) << all;
    const auto box = window->place_of(widget::kFilterEntry);
    ASSERT_TRUE(box.has_value());
    const HWND entry = ChildWindowFromPoint(
        window->handle(), POINT{(box->left + box->right) / 2, (box->top + box->bottom) / 2});
    ASSERT_NE(entry, window->handle());
    SetWindowTextW(entry, L"TỪ CHỐI");
    window->pump(100);
    EXPECT_EQ(window->text_of(widget::kLogBox), "13:45:07   Mở Excel   ✖ bị từ chối");
    check(*window, "log-search");
    SetWindowTextW(entry, L"không có");
    window->pump(100);
    EXPECT_EQ(window->text_of(widget::kLogBox), "Chưa có thao tác nào.");
    window->destroy();
}

TEST_F(PanelWindowTest, TheScrollBarPagesAndDragsTheOverview) {
    auto window = open(1.0);
    const auto thumb = window->place_of("scroll_thumb");
    ASSERT_TRUE(thumb.has_value());  // the overview is taller than the window
    const auto title_top = [&] { return window->place_of("title").value_or(RECT{}).top; };
    const LONG top = title_top();
    const HWND w = window->handle();
    const int x = (thumb->left + thumb->right) / 2;
    // A press on the track below the thumb pages down.
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, thumb->bottom + 4));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, thumb->bottom + 4));
    EXPECT_LT(title_top(), top);
    // The thumb dragged back to the top brings the page back.
    const auto moved = window->place_of("scroll_thumb");
    ASSERT_TRUE(moved.has_value());
    EXPECT_GT(moved->top, thumb->top);
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, moved->top + 2));
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, thumb->top - 50));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, thumb->top - 50));
    EXPECT_EQ(title_top(), top);
    // Pages that fit have no scroll bar.
    window->panel().run({Command::Kind::ShowPage, "log"});
    EXPECT_FALSE(window->place_of("scroll_thumb").has_value());
    window->destroy();
}

TEST_F(PanelWindowTest, TheWheelOverTheHistoryScrollsItsList) {
    std::string lines;
    for (int i = 0; i < 200; ++i) {
        lines += "{\"time\": \"2026-12-19T09:00:00\", \"action\": \"scroll\"}\n";
    }
    platform::append_file(settings::log_file(), lines);
    auto window = open(1.0);
    window->panel().run({Command::Kind::ShowPage, "log"});
    window->pump(100);
    const auto box = window->place_of(widget::kLogBox);
    ASSERT_TRUE(box.has_value());
    POINT over{(box->left + box->right) / 2, (box->top + box->bottom) / 2};
    const HWND list = ChildWindowFromPoint(window->handle(), over);
    ASSERT_NE(list, window->handle());
    ClientToScreen(window->handle(), &over);
    const LPARAM at = MAKELPARAM(over.x, over.y);
    EXPECT_EQ(SendMessageW(list, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessageW(window->handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                 at);
    EXPECT_GT(SendMessageW(list, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // With Ctrl held the box may hand the wheel back: it ends there.
    SendMessageW(window->handle(), WM_MOUSEWHEEL,
                 MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), at);
    window->destroy();
}

TEST_F(PanelWindowTest, ASampleButtonCopiesTheWholeSample) {
    auto window = open(1.0);
    window->panel().run({Command::Kind::ShowPage, "guide"});
    window->pump(100);
    // Scrolled to the end, where the samples are.
    for (int i = 0; i < 20; ++i) {
        SendMessageW(window->handle(), WM_MOUSEWHEEL,
                     MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    }
    const auto box = window->place_of("guide:sample2");
    ASSERT_TRUE(box.has_value());
    const LPARAM at = MAKELPARAM((box->left + box->right) / 2, (box->top + box->bottom) / 2);
    for (int i = 0; i < 2; ++i) {
        SendMessageW(window->handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window->handle(), WM_LBUTTONUP, 0, at);
    }
    EXPECT_EQ(platform::clipboard_text(), std::string(kSamplePrompts[2]));
    check(*window, "guide-end");
    window->destroy();
}

// The safety page from its top to its bottom bar, clean and with changes.
TEST_F(PanelWindowTest, TheSafetyPageAtBothDpis) {
    for (const double scale : {1.0, 1.5}) {
        settings::Settings s;
        s.connected_ais = std::vector<std::string>{};
        s.pinned_notes = "Dự án: Kế toán 2026\nLưu file vào D:\\Sổ sách";
        s.ai_side = "left";
        s.ai_width_pct = 40;
        s.limit_apps = true;
        s.allowed_apps = {"Zalo"};
        s.limit_folders = true;
        s.folder_rules = {{"C:\\", "write"}, {"D:\\Sổ sách", "read"}};
        s.save();
        auto window = open(scale);
        window->panel().run({Command::Kind::ShowPage, "settings"});
        check(*window, "settings-top");
        const int step = static_cast<int>(320 * window->scale());
        window->scroll_by(step);
        check(*window, "settings-apps");
        window->scroll_by(step + step / 4);
        check(*window, "settings-folders");
        window->scroll_by(100000);
        check(*window, "settings-bottom");

        window->scroll_by(-100000);
        window->panel().run({Command::Kind::PickMode, "none"});
        window->panel().run({Command::Kind::ToggleFullAccess});
        window->panel().run({Command::Kind::PickWidthShare, "25"});
        window->panel().run({Command::Kind::PickSide, "right"});
        check(*window, "settings-dirty-top");
        window->scroll_by(100000);
        check(*window, "settings-dirty-bottom");
        window->destroy();
        window->pump(100);
    }
}

// The pinned notes are typed into a system edit control: each key release
// hands its text to the page, and it is shown only with its page.
TEST_F(PanelWindowTest, ThePinnedNotesBoxEditsThePage) {
    auto window = open(1.0);
    window->panel().run({Command::Kind::ShowPage, "settings"});
    window->pump(200);
    const HWND edit = FindWindowExW(window->handle(), nullptr, L"EDIT", nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(IsWindowVisible(edit));
    SetWindowTextW(edit, L"Thư mục: D:\\Dự án\r\ndòng hai");
    SendMessageW(edit, WM_KEYUP, VK_END, 0);
    SafetyPage* page = window->panel().safety_page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->dirty());
    EXPECT_EQ(page->pins(), "Thư mục: D:\\Dự án\ndòng hai");
    window->panel().run({Command::Kind::SaveSettings});
    EXPECT_EQ(settings::Settings::load().pinned_notes, "Thư mục: D:\\Dự án\ndòng hai");
    EXPECT_FALSE(page->dirty());

    window->panel().run({Command::Kind::ShowPage, "overview"});
    window->pump(100);
    EXPECT_FALSE(IsWindowVisible(edit));
    window->destroy();
}

// Clicks and a drag on the page's own widgets reach the page through the
// window's mouse messages.
TEST_F(PanelWindowTest, TheSafetyPageAnswersTheMouse) {
    auto window = open(1.0);
    window->panel().run({Command::Kind::ShowPage, "settings"});
    window->pump(200);
    const auto centre = [&](const std::string& widget) {
        const auto box = window->place_of(widget);
        EXPECT_TRUE(box.has_value()) << widget;
        return box ? MAKELPARAM((box->left + box->right) / 2, (box->top + box->bottom) / 2) : 0;
    };
    const auto click = [&](const std::string& widget) {
        const LPARAM at = centre(widget);
        SendMessageW(window->handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(window->handle(), WM_LBUTTONUP, 0, at);
        window->pump(50);
    };
    SafetyPage* page = window->panel().safety_page();
    ASSERT_NE(page, nullptr);
    click("safety:mode:chat");
    EXPECT_EQ(page->mode_picker().selected(), "chat");
    EXPECT_TRUE(page->dirty());
    click("safety:every_text");
    EXPECT_TRUE(page->mode_picker().every());

    // The knob pressed at 25 and dragged to the far end of the track.
    window->scroll_by(100000);
    window->pump(50);
    SendMessageW(window->handle(), WM_LBUTTONDOWN, MK_LBUTTON, centre("safety:share:25"));
    SendMessageW(window->handle(), WM_MOUSEMOVE, MK_LBUTTON, centre("safety:share:50"));
    SendMessageW(window->handle(), WM_LBUTTONUP, 0, centre("safety:share:50"));
    EXPECT_EQ(page->width_share(), 50);

    click("safety:save");
    const settings::Settings s = settings::Settings::load();
    EXPECT_EQ(s.confirm_mode, "all");
    EXPECT_TRUE(s.away_mode);
    EXPECT_EQ(s.ai_width_pct, 50);
    EXPECT_FALSE(page->dirty());
    window->destroy();
}

TEST_F(PanelWindowTest, ADamagedSettingsFileIsShownOnTheOverview) {
    write(settings::settings_file(), "{\"confirm_mode\": ");
    auto window = open(1.0);
    check(*window, "overview-damaged-settings", false);
    const auto damage = settings::damaged_settings();
    ASSERT_TRUE(damage.has_value());
    EXPECT_TRUE(settings_notice(*damage).starts_with("Tệp cài đặt "));
    EXPECT_EQ(platform::read_file(settings::settings_file()).bytes, "{\"confirm_mode\": ");
    window->destroy();
}

TEST_F(PanelWindowTest, TheCloseButtonMinimisesWithoutATrayIcon) {
    auto window = open(1.0);
    SendMessageW(window->handle(), WM_CLOSE, 0, 0);
    window->pump(200);
    EXPECT_TRUE(IsWindow(window->handle()));
    EXPECT_TRUE(IsIconic(window->handle()));
    window->panel().run({Command::Kind::Quit});
    window->pump(100);
    EXPECT_EQ(window->handle(), nullptr);
}

TEST_F(PanelWindowTest, TheUpdateWindowsAtBothDpis) {
    for (const double scale : {1.0, 1.5}) {
        auto window = open(scale);
        auto& dialogs = static_cast<win32::UpdateDialogs&>(window->update_windows());
        const std::string dpi = scale > 1.2 ? "-144.png" : "-96.png";
        const auto take = [&](platform::BgraImage (win32::UpdateDialogs::*render)() const) {
            return [&dialogs, &window, render] {
                window->pump(100);
                return (dialogs.*render)();
            };
        };
        dialogs.open_download("Đang tải bản 1.8...");
        check_picture(take(&win32::UpdateDialogs::render_download), "update-download-start" + dpi);
        dialogs.set_download_progress(0.25, "25%  (1280 KB)");
        check_picture(take(&win32::UpdateDialogs::render_download), "update-download-25" + dpi);
        dialogs.close_download();
        EXPECT_EQ(dialogs.render_download().width, 0);
        dialogs.set_download_progress(0.5, "50%  (2560 KB)");  // a closed window: no effect
        dialogs.show_updating();
        check_picture(take(&win32::UpdateDialogs::render_updating), "update-updating" + dpi);
        window->panel().run({Command::Kind::Quit});
        window->pump(100);
    }
}

// A key pressed where the keyboard's focus is in the panel (the panel
// itself, a text box or a card), Shift held with `shift`.
void press(win32::PanelWindow& window, WPARAM key, bool shift = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    const HWND focus = GetFocus();
    const HWND to = focus != nullptr && IsChild(window.handle(), focus) ? focus : window.handle();
    SendMessageW(to, WM_KEYDOWN, key, 0);
    SendMessageW(to, WM_KEYUP, key, 0);
    window.pump(30);  // what the text boxes and cards hand back
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

// Tab until `control` has the focus; the controls passed on the way.
std::vector<std::string> tab_to(win32::PanelWindow& window, const std::string& control,
                                bool shift = false) {
    std::vector<std::string> passed;
    for (int i = 0; i < 60 && (passed.empty() || passed.back() != control); ++i) {
        press(window, VK_TAB, shift);
        passed.push_back(window.focused());
    }
    return passed;
}

// The overview and the sidebar in reading order by Tab; Space on the
// emergency stop switches it on; the focus mark at both DPIs.
TEST_F(PanelWindowTest, TheKeyboardReachesTheEmergencyStop) {
    for (const double scale : {1.0, 1.5}) {
        std::filesystem::remove(std::filesystem::u8path(settings::stop_file()));
        table["claude"].in_config = true;
        table["claude"].running = true;
        const auto claude = settings::mark_server_running("claude");
        auto window = open(scale);
        // The page's first control; no mark before the keyboard moves the
        // focus (the other pictures show none).
        EXPECT_EQ(window->focused(), widget::kStopButton);
        const std::vector<std::string> order = tab_to(*window, widget::kStopButton);
        const std::vector<std::string> expected = {"row_button:claude", "claude_open",
                                                   "mode_change",       "row_button:chatgpt",
                                                   "open:chatgpt",      "row_button:antigravity",
                                                   "open:antigravity",  "check_btn",
                                                   "split_btn",         "recent_all",
                                                   "nav:overview",      "nav:settings",
                                                   "nav:log",           "nav:guide",
                                                   kUpdateButton,       widget::kStopButton};
        EXPECT_EQ(order, expected);
        ASSERT_EQ(window->focused(), widget::kStopButton);
        check(*window, "overview-focus");
        EXPECT_FALSE(settings::is_stopped());
        press(*window, VK_SPACE);
        EXPECT_TRUE(platform::file_exists(settings::stop_file()));
        EXPECT_TRUE(settings::is_stopped());
        // Space held down: its repeats do not press the button, now "allow
        // again", a second time.
        EXPECT_EQ(window->focused(), widget::kStopButton);
        SendMessageW(window->handle(), WM_KEYDOWN, VK_SPACE, LPARAM{1} << 30);
        window->pump(30);
        EXPECT_TRUE(settings::is_stopped());
        press(*window, VK_TAB, true);
        EXPECT_EQ(window->focused(), kUpdateButton);
        claude();
        window->destroy();
        window->pump(100);
    }
}

// The safety page by keyboard: shown from the sidebar with the focus on its
// mode picker; Tab into and out of the notes and cards; the arrows choose
// and move the slider, Space toggles and saves.
TEST_F(PanelWindowTest, TheSafetyPageAnswersTheKeyboard) {
    auto window = open(1.0);
    const auto class_of_focus = [] {
        wchar_t name[64] = {};
        GetClassNameW(GetFocus(), name, 64);
        return winui::to_utf8(name);
    };
    tab_to(*window, "nav:settings");
    press(*window, VK_RETURN);
    window->pump(200);
    SafetyPage* page = window->panel().safety_page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(window->place_of("safety:mode:pc").has_value());
    EXPECT_EQ(window->focused(), "safety:mode:pc");  // the chosen mode

    // Through the notes and out of them: a Tab changes nothing.
    tab_to(*window, "safety:pins_box");
    EXPECT_EQ(class_of_focus(), "Edit");
    press(*window, VK_TAB);
    EXPECT_EQ(window->focused(), "nav:overview");  // nothing to save, nothing to undo
    EXPECT_FALSE(page->dirty());
    press(*window, VK_TAB, true);
    EXPECT_EQ(class_of_focus(), "Edit");
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), "safety:share_track");
    EXPECT_FALSE(page->dirty());

    for (const auto& [key, share] : std::vector<std::pair<WPARAM, int64_t>>{
             {VK_END, 50}, {VK_HOME, 25}, {VK_PRIOR, 35}, {VK_RIGHT, 40}}) {
        press(*window, key);
        EXPECT_EQ(page->width_share(), share) << key;
    }
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), "safety:side:" + page->side());
    const std::string side = page->side();
    press(*window, VK_LEFT);
    EXPECT_NE(page->side(), side);
    EXPECT_EQ(window->focused(), "safety:side:" + page->side());
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), "safety:split_switch");
    const bool split = page->split();
    press(*window, VK_SPACE);
    EXPECT_NE(page->split(), split);
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), "safety:admin_card");
    EXPECT_EQ(class_of_focus(), "HalvenorDeskbridge.Card");
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), "safety:full_switch");
    EXPECT_EQ(class_of_focus(), "HalvenorDeskbridge.Panel");

    // Back to the picker, a mode chosen by arrow, its check box ticked.
    tab_to(*window, "safety:mode:pc", true);
    press(*window, VK_RIGHT);
    EXPECT_EQ(page->mode_picker().selected(), "chat");
    press(*window, VK_TAB);
    EXPECT_EQ(window->focused(), "safety:every_box");
    press(*window, VK_SPACE);
    EXPECT_TRUE(page->mode_picker().every());
    // Into the applications card and back out of it.
    press(*window, VK_TAB);
    EXPECT_EQ(window->focused(), "safety:apps_card");
    EXPECT_EQ(class_of_focus(), "HalvenorDeskbridge.Card");
    // The page scrolls to show the control a card's focus moved to; a
    // message from elsewhere that says the same with something else is
    // let be.
    const HWND apps = GetFocus();
    const auto top_of = [&] {
        RECT at{};
        GetWindowRect(apps, &at);
        MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&at), 2);
        return at.top;
    };
    window->scroll_by(100000);
    const LONG scrolled = top_of();
    PostMessageW(window->handle(), win32::kShowFocus, 0, 1);
    PostMessageW(window->handle(), win32::kShowFocus, 0, 0);
    window->pump(50);
    EXPECT_EQ(top_of(), scrolled);
    press(*window, VK_TAB);  // in the card, to its select-none button
    EXPECT_GT(top_of(), scrolled);
    press(*window, VK_TAB, true);
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), "safety:every_box");
    EXPECT_EQ(class_of_focus(), "HalvenorDeskbridge.Panel");

    tab_to(*window, "safety:save");
    press(*window, VK_SPACE);
    EXPECT_FALSE(page->dirty());
    const settings::Settings saved = settings::Settings::load();
    EXPECT_EQ(saved.confirm_mode, "all");
    EXPECT_TRUE(saved.away_mode);
    EXPECT_EQ(saved.ai_width_pct, 40);
    EXPECT_EQ(saved.side_by_side, !split);
    window->destroy();
}

// The panel's dialogs: the focus on the default button, Tab between the
// buttons, Enter and Space press the focused one, Escape the cancel
// button; the focus goes back to the control that had it.
TEST_F(PanelWindowTest, TheDialogsAnswerTheKeyboard) {
    auto window = open(1.0);
    tab_to(*window, "check_btn");
    const auto keys_to_dialog = [](const std::vector<WPARAM>& keys) {
        const HWND dialog = FindWindowW(L"HalvenorDeskbridge.Dialog", nullptr);
        EXPECT_NE(dialog, nullptr);
        for (const WPARAM key : keys) {
            SendMessageW(dialog, WM_KEYDOWN, key, 0);
        }
    };
    const auto choose = [&](std::vector<WPARAM> keys) {
        window->dispatcher()->post([&, keys] { keys_to_dialog(keys); }, 300);
        return window->choice("Tiếp tục?", "Có", "Không");
    };
    EXPECT_TRUE(choose({VK_RETURN}));
    EXPECT_FALSE(choose({VK_ESCAPE}));
    EXPECT_FALSE(choose({VK_TAB, VK_RETURN}));
    EXPECT_TRUE(choose({VK_TAB, VK_TAB, VK_SPACE}));
    window->pump(100);
    EXPECT_EQ(window->focused(), "check_btn");
    EXPECT_EQ(GetFocus(), window->handle());

    std::optional<bool> new_chat;
    const auto ask_open = [&](std::vector<WPARAM> keys) {
        new_chat.reset();
        window->open_chat_dialog("Mở Claude?", [&](bool fresh) { new_chat = fresh; });
        window->pump(200);
        keys_to_dialog(keys);
        window->pump(100);
        EXPECT_EQ(FindWindowW(L"HalvenorDeskbridge.Dialog", nullptr), nullptr);
    };
    ask_open({VK_RETURN});
    EXPECT_EQ(new_chat, true);
    ask_open({VK_TAB, VK_RETURN});
    EXPECT_EQ(new_chat, false);
    ask_open({VK_ESCAPE});  // "Để sau"
    EXPECT_EQ(new_chat, std::nullopt);
    window->destroy();
}

// The history's search box and list are in the Tab order and Tab leaves
// them; the guide's sample buttons copy by keyboard, the page scrolled to
// show the one focused.
TEST_F(PanelWindowTest, TheHistoryAndGuidePagesByKeyboard) {
    auto window = open(1.0);
    const auto in_text_box = [] {
        wchar_t name[16] = {};
        GetClassNameW(GetFocus(), name, 16);
        return std::wstring(name) == L"Edit";
    };
    tab_to(*window, "nav:log");
    press(*window, VK_RETURN);
    EXPECT_EQ(window->focused(), widget::kFilterEntry);
    EXPECT_TRUE(in_text_box());
    press(*window, VK_TAB);
    EXPECT_EQ(window->focused(), "log_clear");
    EXPECT_EQ(GetFocus(), window->handle());
    press(*window, VK_TAB);
    EXPECT_EQ(window->focused(), widget::kLogBox);
    EXPECT_TRUE(in_text_box());
    press(*window, VK_TAB);
    EXPECT_EQ(window->focused(), "nav:overview");
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), widget::kLogBox);
    EXPECT_TRUE(in_text_box());
    press(*window, VK_TAB, true);
    EXPECT_EQ(window->focused(), "log_clear");

    tab_to(*window, "nav:guide");
    press(*window, VK_RETURN);
    tab_to(*window, "guide:sample2");
    const auto box = window->place_of("guide:sample2");
    ASSERT_TRUE(box.has_value());
    RECT client{};
    GetClientRect(window->handle(), &client);
    EXPECT_GE(box->top, 0);
    EXPECT_LE(box->bottom, client.bottom);
    press(*window, VK_SPACE);
    EXPECT_EQ(platform::clipboard_text(), std::string(kSamplePrompts[2]));
    window->destroy();
}

}  // namespace
}  // namespace hdb::gui
