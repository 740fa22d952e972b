// The safety page's cards under Wine: each drawn at 96 and 144 DPI and
// compared with its reference pictures, and clicked and typed into.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "fake_bridge.h"
#include "fakes.h"
#include "pictures_win32.h"
#include "platform/clock.h"
#include "win32/admin_card_win32.h"
#include "win32/app_picker_win32.h"
#include "win32/folder_picker_win32.h"
#include "win32/keys_win32.h"
#include "winui/com.h"
#include "winui/utf16.h"

namespace hdb::gui {
namespace {

// The width of the page's column in a window of the wanted size.
constexpr int kColumnUnits = 754;

// Stands in for the panel, which hides the focus mark until the keyboard
// moves the focus.
LRESULT CALLBACK host_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_QUERYUISTATE) {
        return UISF_HIDEFOCUS;
    }
    return DefWindowProcW(window, message, w, l);
}

class CardWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = host_procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HalvenorDeskbridge.CardTestHost";
        RegisterClassExW(&wc);
        host =
            CreateWindowExW(0, wc.lpszClassName, L"cards", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                            0, 1200, 900, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        ShowWindow(host, SW_SHOWNOACTIVATE);
    }
    void TearDown() override { DestroyWindow(host); }

    // The window's messages and the calls handed to the window thread.
    void pump(int ms) {
        const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms);
        MSG msg;
        while (GetTickCount64() < until) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            for (auto& p : view.calls->take()) {
                p.call();
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    void click(win32::CardWindow& card, const std::string& key) {
        const auto box = card.button_box(key);
        ASSERT_TRUE(box.has_value()) << key;
        const LPARAM at = MAKELPARAM((box->left + box->right) / 2, (box->top + box->bottom) / 2);
        SendMessageW(card.handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(card.handle(), WM_LBUTTONUP, 0, at);
    }
    void check(win32::CardWindow& card, const std::string& name, double scale) {
        check_picture(
            [&] {
                pump(100);
                return card.render();
            },
            name + (scale > 1.2 ? "-144" : "-96") + ".png");
    }

    win32::GdiPlus gdiplus;
    HWND host = nullptr;
    FakeView view;
    int changes = 0;
};

TEST_F(CardWindowsTest, TheApplicationCard) {
    for (const double scale : {1.0, 1.5}) {
        settings::Settings s;
        s.limit_apps = true;
        s.allowed_apps = {"zalo", "Phần mềm cũ"};
        auto listed = std::make_shared<std::atomic<bool>>(false);
        AppPicker picker(
            s, view.calls,
            [listed] {
                for (int i = 0; i < 1000 && !listed->load(); ++i) {
                    platform::real_clock().sleep(0.01);
                }
                return std::vector<apps::AppEntry>{
                    {"Zalo", "C:\\Start\\Zalo.lnk", "menu Start"},
                    {"Microsoft Word", "C:\\Start\\Word.lnk", "menu Start"},
                    {"Kế toán MISA", "C:\\Start\\MISA.lnk", "menu Start"},
                    {"Đồ họa 3D", "C:\\Start\\3D.lnk", "menu Start"},
                    {"Word SDK Samples", "C:\\Start\\Samples.lnk", "menu Start", false},
                };
            },
            [this] { ++changes; });
        win32::AppPickerWindow card(host, scale, picker);
        const int loading_height = card.place(0, 0, static_cast<int>(kColumnUnits * scale));
        check(card, "app-picker-loading", scale);
        listed->store(true);
        for (int i = 0; i < 2000 && picker.loading(); ++i) {
            pump(10);
        }
        ASSERT_FALSE(picker.loading());
        EXPECT_EQ(card.height(), loading_height);  // the list keeps its height
        check(card, "app-picker", scale);

        click(card, "tick:Microsoft Word");
        EXPECT_EQ(picker.value().names,
                  (std::vector<std::string>{"Microsoft Word", "Phần mềm cũ", "Zalo"}));
        click(card, "none");
        EXPECT_TRUE(picker.value().names.empty());
        click(card, "toggle");
        EXPECT_EQ(picker.toggle_text(), "Chỉ hiện app chính ▴");
        EXPECT_EQ(changes, 2);

        // Typing into the search filters at once.
        SetWindowTextW(card.search_entry(), L"do h");
        EXPECT_EQ(picker.search(), "do h");
        ASSERT_EQ(picker.visible_rows().size(), 1u);
        check(card, "app-picker-search", scale);
        changes = 0;
    }
}

TEST_F(CardWindowsTest, TheApplicationListScrollsInsideTheCard) {
    settings::Settings s;
    std::vector<apps::AppEntry> many;
    for (int i = 0; i < 30; ++i) {
        many.emplace_back("App " + std::to_string(100 + i), "C:\\Start\\a.lnk", "menu Start");
    }
    AppPicker picker(s, view.calls, [many] { return many; });
    win32::AppPickerWindow card(host, 1.0, picker);
    card.place(0, 0, kColumnUnits);
    for (int i = 0; i < 2000 && picker.loading(); ++i) {
        pump(10);
    }
    const RECT first = *card.button_box("tick:App 100");
    const RECT last = *card.button_box("tick:App 129");
    POINT at{(first.left + first.right) / 2, first.bottom + 20};
    ClientToScreen(card.handle(), &at);
    SendMessageW(card.handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(at.x, at.y));
    EXPECT_EQ(card.button_box("tick:App 100")->top, first.top - 40);
    for (int i = 0; i < 40; ++i) {
        SendMessageW(card.handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                     MAKELPARAM(at.x, at.y));
    }
    // The last row stops at the bottom of the list, inside the card.
    const RECT end = *card.button_box("tick:App 129");
    EXPECT_LT(end.top, last.top);
    EXPECT_LT(end.bottom, card.height());
    check(card, "app-picker-scrolled", 1.0);
}

TEST_F(CardWindowsTest, TheFolderCard) {
    for (const double scale : {1.0, 1.5}) {
        settings::Settings s;
        s.limit_folders = true;
        s.folder_rules = {{"c:", "write"}, {"D:\\Tài liệu\\Kế toán", "read"}};
        FolderPicker picker(
            s,
            [] {
                return std::vector<std::string>{"C:\\", "D:\\"};
            },
            [] { return std::string("E:/Dự án/2026"); }, [this] { ++changes; });
        win32::FolderPickerWindow card(host, scale, picker);
        int resized = 0;
        card.set_resized([&](int) { ++resized; });
        const int before = card.place(0, 0, static_cast<int>(kColumnUnits * scale));
        check(card, "folder-picker", scale);

        click(card, "add");
        ASSERT_EQ(picker.rows().size(), 4u);
        EXPECT_EQ(picker.rows().back().path, "E:\\Dự án\\2026");
        EXPECT_GT(card.height(), before);
        EXPECT_EQ(resized, 1);
        const int added = picker.rows().back().id;
        click(card, "mode:" + std::to_string(added) + ":write");
        click(card, "tick:" + std::to_string(picker.rows()[1].id));
        check(card, "folder-picker-edited", scale);
        EXPECT_EQ(picker.value().rules,
                  (std::vector<settings::FolderRule>{{"C:\\", "write"},
                                                     {"D:\\", "read"},
                                                     {"D:\\Tài liệu\\Kế toán", "read"},
                                                     {"E:\\Dự án\\2026", "write"}}));
        click(card, "remove:" + std::to_string(added));
        EXPECT_EQ(picker.rows().size(), 3u);
        EXPECT_EQ(card.height(), before);
        EXPECT_EQ(changes, 4);
        changes = 0;
    }
}

// The folder card by keyboard: Tab from its first button through the rows,
// a row's check box and then its two values, between which the arrows
// choose; Tab past its last control hands the focus back to the page.
// The state changes a tool hears of: the window and the child.
std::vector<std::pair<HWND, LONG>>* state_changes = nullptr;

void CALLBACK hear_state_change(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                DWORD) {
    if (state_changes != nullptr && object == OBJID_CLIENT) {
        state_changes->emplace_back(window, child);
    }
}

TEST_F(CardWindowsTest, TheFolderCardByKeyboard) {
    settings::Settings s;
    s.limit_folders = true;
    s.folder_rules = {{"c:", "write"}};
    FolderPicker picker(
        s,
        [] {
            return std::vector<std::string>{"C:\\", "D:\\"};
        },
        [] { return std::string(); }, [this] { ++changes; });
    win32::FolderPickerWindow card(host, 1.0, picker);
    card.place(0, 0, kColumnUnits);
    const auto key = [&](WPARAM k) {
        SendMessageW(card.handle(), WM_KEYDOWN, k, 0);
        pump(20);
    };
    ASSERT_TRUE(card.enter(false));
    EXPECT_EQ(card.focused(), "all");
    SendMessageW(card.handle(), win32::kChildFocused, 0, 0);  // from no child of the card
    EXPECT_EQ(card.focused(), "all");
    const std::string c = std::to_string(picker.rows()[0].id);
    const std::string d = std::to_string(picker.rows()[1].id);
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        key(VK_TAB);
        order.push_back(card.focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"none", "add", "tick:" + c, "mode:" + c + ":write",
                                               "tick:" + d, "mode:" + d + ":read"}));
    key(VK_RIGHT);
    EXPECT_EQ(card.focused(), "mode:" + d + ":write");
    EXPECT_EQ(picker.rows()[1].mode, "write");
    key(VK_TAB);  // past the last control: the page takes the focus on
    EXPECT_EQ(card.focused(), "");
    ASSERT_TRUE(card.enter(true));  // back from below: at the chosen value
    EXPECT_EQ(card.focused(), "mode:" + d + ":write");

    // A tool reads the card while its check box is ticked off by Space.
    const winui::ComApartment apartment(COINIT_APARTMENTTHREADED);
    winui::ComPtr<IAccessible> object;
    ASSERT_EQ(AccessibleObjectFromWindow(card.handle(), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), object.receive_void()),
              S_OK);
    ASSERT_TRUE(card.enter(false));
    for (int i = 0; i < 3; ++i) {
        key(VK_TAB);
    }
    EXPECT_TRUE(picker.rows()[0].on);
    std::vector<std::pair<HWND, LONG>> changes;
    state_changes = &changes;
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr,
                        &hear_state_change, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    key(VK_SPACE);
    pump(50);
    UnhookWinEvent(hook);
    state_changes = nullptr;
    EXPECT_FALSE(picker.rows()[0].on);
    EXPECT_EQ(card.focused(), "tick:" + c);  // the card built anew keeps it
    // The focus is on the same control of the new widgets, and its new
    // state was told.
    ASSERT_EQ(GetFocus(), card.handle());
    VARIANT focus;
    VariantInit(&focus);
    ASSERT_EQ(object->get_accFocus(&focus), S_OK);
    ASSERT_EQ(focus.vt, VT_I4);
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(object->get_accRole(focus, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_CHECKBUTTON);
    BSTR name = nullptr;
    EXPECT_EQ(object->get_accName(focus, &name), S_OK);
    EXPECT_EQ(name != nullptr ? winui::to_utf8(std::wstring_view(name, SysStringLen(name))) : "",
              "C:\\");
    SysFreeString(name);
    EXPECT_NE(std::find(changes.begin(), changes.end(), std::make_pair(card.handle(), focus.lVal)),
              changes.end());
}

// Closes the dialogs that this thread shows: the folder dialog, cancelled.
void CALLBACK cancel_dialogs(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
                PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            }
            return TRUE;
        },
        0);
}

TEST_F(CardWindowsTest, ACancelledFolderDialogChoosesNothing) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 500, cancel_dialogs);
    EXPECT_EQ(win32::folder_card_dialog(host)(), "");
    KillTimer(nullptr, timer);
}

TEST_F(CardWindowsTest, TheAdministratorModeCard) {
    for (const double scale : {1.0, 1.5}) {
        auto bridge = std::make_shared<FakeBridge>();
        bridge->on = true;
        ClaudeLink link{[] { return false; }, [] { return false; }, [](const std::string&) {}};
        AdminCard admin(view, bridge, link);
        win32::AdminCardWindow card(host, scale, admin);
        admin.build();
        card.place(0, 0, static_cast<int>(kColumnUnits * scale));
        for (int i = 0; i < 1000 && admin.look().button.empty(); ++i) {
            pump(10);
        }
        check(card, "admin-card-on", scale);

        bridge->on = false;
        bridge->allowed = false;
        admin.refresh();
        for (int i = 0; i < 1000 && admin.look().button_enabled; ++i) {
            pump(10);
        }
        check(card, "admin-card-not-allowed", scale);
        click(card, "toggle");  // disabled: nothing is asked
        EXPECT_TRUE(view.messages.empty());

        bridge->allowed = true;
        admin.refresh();
        for (int i = 0; i < 1000 && !admin.look().button_enabled; ++i) {
            pump(10);
        }
        check(card, "admin-card-off", scale);
        view.answers = {false};
        click(card, "toggle");
        EXPECT_EQ(view.messages.size(), 1u);
        view.messages.clear();
    }
}

}  // namespace
}  // namespace hdb::gui
