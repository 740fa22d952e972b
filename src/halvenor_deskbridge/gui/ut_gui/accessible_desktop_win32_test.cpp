// The panel's controls as assistive tools see them under Wine: its
// accessible object through Wine's oleacc, as a screen reader asks for it.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panel_window_fixture_win32.h"
#include "platform/files.h"
#include "settings/home.h"
#include "settings/markers.h"
#include "winui/com.h"
#include "winui/utf16.h"

namespace hdb::gui {
namespace {

using winui::ComPtr;

std::string role_word(long role) {
    switch (role) {
        case ROLE_SYSTEM_PUSHBUTTON:
            return "button";
        case ROLE_SYSTEM_CHECKBUTTON:
            return "check box";
        case ROLE_SYSTEM_RADIOBUTTON:
            return "radio";
        case ROLE_SYSTEM_SLIDER:
            return "slider";
        case ROLE_SYSTEM_STATICTEXT:
            return "text";
        case ROLE_SYSTEM_TEXT:
            return "entry";
        case ROLE_SYSTEM_LIST:
            return "list";
        case ROLE_SYSTEM_CLIENT:
            return "client";
        default:
            return "role " + std::to_string(role);
    }
}

VARIANT child_id(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string take(BSTR text) {
    if (text == nullptr) {
        return "";
    }
    std::string out = winui::to_utf8(std::wstring_view(text, SysStringLen(text)));
    SysFreeString(text);
    return out;
}

// One child as a tool reads it.
struct Child {
    long id = 0;
    std::string role;
    std::string name;
    long state = 0;
    std::string action;
    ComPtr<IAccessible> object;  // a child window's own object
};

class AccessibleWindowTest : public PanelWindowTest {
  protected:
    static ComPtr<IAccessible> object_of(HWND window) {
        ComPtr<IAccessible> object;
        EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible), object.receive_void()),
                  S_OK);
        return object;
    }

    // The children in order, through AccessibleChildren as tools walk them.
    static std::vector<Child> children_of(IAccessible* parent) {
        long count = 0;
        EXPECT_EQ(parent->get_accChildCount(&count), S_OK);
        if (count <= 0) {
            return {};
        }
        std::vector<VARIANT> got(static_cast<size_t>(count));
        long obtained = 0;
        EXPECT_EQ(AccessibleChildren(parent, 0, count, got.data(), &obtained), S_OK);
        EXPECT_EQ(obtained, count);
        std::vector<Child> children;
        for (long i = 0; i < obtained; ++i) {
            Child c;
            if (got[i].vt == VT_DISPATCH) {
                got[i].pdispVal->QueryInterface(__uuidof(IAccessible), c.object.receive_void());
                got[i].pdispVal->Release();
                c.role = "window";
                children.push_back(std::move(c));
                continue;
            }
            EXPECT_EQ(got[i].vt, VT_I4);
            c.id = got[i].lVal;
            const VARIANT id = child_id(c.id);
            VARIANT role;
            VariantInit(&role);
            EXPECT_EQ(parent->get_accRole(id, &role), S_OK);
            c.role = role_word(role.lVal);
            BSTR name = nullptr;
            parent->get_accName(id, &name);
            c.name = take(name);
            VARIANT state;
            VariantInit(&state);
            EXPECT_EQ(parent->get_accState(id, &state), S_OK);
            c.state = state.lVal;
            BSTR action = nullptr;
            parent->get_accDefaultAction(id, &action);
            c.action = take(action);
            children.push_back(std::move(c));
        }
        return children;
    }

    static std::vector<std::string> rows(const std::vector<Child>& children) {
        std::vector<std::string> out;
        for (const Child& c : children) {
            out.push_back(c.role + ": " + c.name);
        }
        return out;
    }

    winui::ComApartment apartment{COINIT_APARTMENTTHREADED};
};

// What a tool reads of one named child.
const Child* named(const std::vector<Child>& children, const std::string& name) {
    for (const Child& c : children) {
        if (c.name == name) {
            return &c;
        }
    }
    ADD_FAILURE() << "no child named " << name;
    return nullptr;
}

// The controls only (no texts), as "role: name".
std::vector<std::string> controls(const std::vector<Child>& children) {
    std::vector<std::string> out;
    for (const Child& c : children) {
        if (c.role != "text") {
            out.push_back(c.role + ": " + c.name);
        }
    }
    return out;
}

const std::vector<std::string> kSidebar = {
    "button: Tổng quan", "button: Cài đặt an toàn", "button: Lịch sử thao tác",
    "button: Hướng dẫn", "text: CHƯA KẾT NỐI",      "button: Phiên bản 1.7.7 · Kiểm tra cập nhật",
};

std::vector<std::string> with_sidebar(const std::vector<std::string>& page) {
    std::vector<std::string> all = {"text: Halvenor", "text: Deskbridge"};
    all.insert(all.end(), kSidebar.begin(), kSidebar.end());
    all.insert(all.end(), page.begin(), page.end());
    return all;
}

std::vector<std::string> sidebar_controls(const std::vector<std::string>& page) {
    std::vector<std::string> all;
    for (const std::string& row : kSidebar) {
        if (!row.starts_with("text: ")) {
            all.push_back(row);
        }
    }
    all.insert(all.end(), page.begin(), page.end());
    return all;
}

// Every page's tree in reading order: the sidebar, then the page; the
// safety page's cards and notes box are child windows with objects of
// their own.
TEST_F(AccessibleWindowTest, TheTreeOfEachPage) {
    auto window = open(1.0);
    const auto tree = [&](const char* page) {
        window->panel().run({Command::Kind::ShowPage, page});
        window->pump(100);
        const auto root = object_of(window->handle());
        return root ? children_of(root.get()) : std::vector<Child>{};
    };
    EXPECT_EQ(rows(tree("overview")),
              with_sidebar({
                  "text: Tổng quan",
                  "text: Cho phép Claude dùng phần mềm trên máy tính của bạn như một người dùng.",
                  "text: Chưa kết nối với AI",
                  "text: Chưa ứng dụng AI nào dùng được máy của bạn. Bấm Kết nối để Claude dùng "
                  "được phần mềm trên máy.",
                  "button: Kết nối Claude",
                  "text: Claude Desktop",
                  "text: Chưa kết nối",
                  "button: Kết nối ngay",
                  "button: Mở khung chat…",
                  "text: Chế độ hỏi",
                  "text: Hỏi trên máy",
                  "button: Thay đổi",
                  "text: Thao tác hôm nay",
                  "text: 0",
                  "text: Chưa có thao tác",
                  "text: ChatGPT (qua Codex)",
                  "text: Chưa kết nối",
                  "button: Kết nối ngay",
                  "button: Mở khung chat…",
                  "text: Google Antigravity",
                  "text: Chưa kết nối",
                  "button: Kết nối ngay",
                  "button: Mở khung chat…",
                  "text: Kiểm tra máy đã sẵn sàng chưa",
                  "text: Kiểm tra để chắc chắn Claude dùng được máy của bạn.",
                  "button: Kiểm tra ngay",
                  "text: Chia đôi màn hình",
                  "text: Phần mềm đang làm một bên, Claude một bên, để bạn vừa xem Claude làm vừa "
                  "ra lệnh tiếp.",
                  "button: Chia đôi màn hình",
                  "text: Thao tác gần đây",
                  "button: Xem tất cả",
                  "text: Chưa có thao tác nào.",
              }));
    const std::vector<Child> safety = tree("settings");
    EXPECT_EQ(controls(safety), sidebar_controls({
                                    "radio: Hỏi trên máy",
                                    "radio: Hỏi qua khung chat",
                                    "radio: Không hỏi",
                                    "check box: Hỏi trước MỌI cú click và gõ phím (an toàn nhất, "
                                    "ví dụ phần mềm PLC)",
                                    "window: ",  // the applications
                                    "window: ",  // the folders
                                    "check box: Cho phép Toàn quyền",
                                    "window: ",  // the administrator mode
                                    "check box: Tự chia màn hình",
                                    "radio: Claude bên trái",
                                    "radio: Claude bên phải",
                                    "slider: Claude chiếm 35% chiều ngang màn hình, phần mềm "
                                    "chiếm phần còn lại.",
                                    "entry: Claude nhận các dòng này ở đầu MỌI khung chat, cũ "
                                    "hay mới, không cần nhắc lại. Ví dụ: tên dự án, thư mục lưu "
                                    "file, quy tắc đặt tên. Trong khung chat bạn cũng có thể nói "
                                    "\"ghim giúp: ...\". Giữ ngắn gọn. Có hiệu lực ở khung chat "
                                    "mới.",  // the pinned notes, named by the text above
                                    "button: Lưu thay đổi",
                                }));
    // The applications card answers for its own controls.
    const auto apps = std::find_if(safety.begin(), safety.end(),
                                   [](const Child& c) { return static_cast<bool>(c.object); });
    ASSERT_NE(apps, safety.end());
    const std::vector<Child> app_rows = children_of(apps->object.get());
    EXPECT_EQ(controls(app_rows), (std::vector<std::string>{
                                      "button: Chọn tất cả",
                                      "button: Bỏ chọn tất cả",
                                      "window: ",  // the search entry
                                      "check box: Excel",
                                      "check box: Kế toán MISA",
                                      "check box: Zalo",
                                      "button: Xem tất cả phần mềm (1 mục ẩn) ▾",
                                  }));
    const auto folders = std::find_if(apps + 1, safety.end(),
                                      [](const Child& c) { return static_cast<bool>(c.object); });
    ASSERT_NE(folders, safety.end());
    EXPECT_EQ(controls(children_of(folders->object.get())), (std::vector<std::string>{
                                                                "button: Chọn tất cả",
                                                                "button: Bỏ chọn tất cả",
                                                                "button: Thêm thư mục...",
                                                                "check box: C:\\",
                                                                "radio: Chỉ xem",
                                                                "radio: Xem và sửa",
                                                                "check box: D:\\",
                                                                "radio: Chỉ xem",
                                                                "radio: Xem và sửa",
                                                            }));
    const std::vector<Child> log = tree("log");
    EXPECT_EQ(controls(log), sidebar_controls({
                                 "entry: Tìm trong lịch sử...",
                                 "button: Xoá lịch sử",
                                 "list: Mọi việc Claude đã làm trên máy của bạn, tự cập nhật.",
                             }));
    // The history's lines are its value.
    const auto root = object_of(window->handle());
    const auto list =
        std::find_if(log.begin(), log.end(), [](const Child& c) { return c.role == "list"; });
    ASSERT_TRUE(root && list != log.end());
    BSTR value = nullptr;
    ASSERT_EQ(root->get_accValue(child_id(list->id), &value), S_OK);
    EXPECT_EQ(take(value), "Chưa có thao tác nào.");
    EXPECT_EQ(controls(tree("guide")),
              sidebar_controls({
                  "button: Cho tôi biết cửa sổ đang mở có gì.",
                  "button: Mở Excel, tạo bảng chấm công tháng này cho 10 nhân viên, lưu vào "
                  "Desktop.",
                  "button: Trong TIA Portal, tạo khối FB 'Motor_Control' bằng SCL có Start, Stop, "
                  "Run tự giữ, rồi Compi...",
              }));
    window->destroy();
}

// The emergency stop found by its name and pressed as a screen reader does:
// the same command as a click, so STOP is made and the button changes.
TEST_F(AccessibleWindowTest, TheStopButtonsDefaultActionStops) {
    table["claude"].in_config = true;
    table["claude"].running = true;
    const auto claude = settings::mark_server_running("claude");
    auto window = open(1.0);
    window->panel().poll_ai_states();
    window->pump(300);
    const auto root = object_of(window->handle());
    ASSERT_TRUE(root);
    const std::vector<Child> before = children_of(root.get());
    const Child* stop = named(before, "DỪNG KHẨN CẤP");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->role, "button");
    EXPECT_EQ(stop->action, "Bấm");
    EXPECT_EQ(stop->state & STATE_SYSTEM_UNAVAILABLE, 0);
    EXPECT_NE(stop->state & STATE_SYSTEM_FOCUSABLE, 0);
    // Where a tool would click it: the button's own place on screen.
    long x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(root->accLocation(&x, &y, &w, &h, child_id(stop->id)), S_OK);
    const auto place = window->place_of(widget::kStopButton);
    ASSERT_TRUE(place.has_value());
    POINT corner{place->left, place->top};
    ClientToScreen(window->handle(), &corner);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(corner.x, corner.y));
    EXPECT_EQ(std::make_pair(w, h),
              std::make_pair(place->right - place->left, place->bottom - place->top));
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(root->accHitTest(x + w / 2, y + h / 2, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, stop->id);

    EXPECT_FALSE(settings::is_stopped());
    ASSERT_EQ(root->accDoDefaultAction(child_id(stop->id)), S_OK);
    window->pump(200);
    EXPECT_TRUE(platform::file_exists(settings::stop_file()));
    const std::vector<Child> after = children_of(root.get());
    EXPECT_NE(named(after, "Cho phép hoạt động"), nullptr);
    // A text has no default action, and an id past the last child none at all.
    const Child* title = named(after,
                               "Cho phép Claude dùng phần mềm trên máy tính của bạn như "
                               "một người dùng.");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(root->accDoDefaultAction(child_id(title->id)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(root->accDoDefaultAction(child_id(static_cast<long>(after.size()) + 1)),
              E_INVALIDARG);
    window->destroy();
    claude();
}

// The safety page's choices tell their states, and pressing them changes
// the page as clicks do.
TEST_F(AccessibleWindowTest, TheSafetyPagesStates) {
    auto window = open(1.0);
    window->panel().run({Command::Kind::ShowPage, "settings"});
    window->pump(100);
    const auto root = object_of(window->handle());
    ASSERT_TRUE(root);
    std::vector<Child> page = children_of(root.get());
    const auto state_of = [&](const std::string& name) {
        const Child* c = named(page, name);
        return c != nullptr ? c->state : 0;
    };
    const std::string every =
        "Hỏi trước MỌI cú click và gõ phím (an toàn nhất, ví dụ phần mềm PLC)";
    EXPECT_NE(state_of("Hỏi trên máy") & STATE_SYSTEM_CHECKED, 0);  // the default mode
    EXPECT_EQ(state_of("Không hỏi") & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(state_of(every) & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(named(page, every)->action, "Bật");
    EXPECT_NE(state_of("Tự chia màn hình") & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(named(page, "Tự chia màn hình")->action, "Tắt");
    EXPECT_NE(state_of("Lưu thay đổi") & STATE_SYSTEM_UNAVAILABLE, 0);  // nothing to save
    EXPECT_EQ(named(page, "Lưu thay đổi")->action, "");
    const auto slider =
        std::find_if(page.begin(), page.end(), [](const Child& c) { return c.role == "slider"; });
    ASSERT_NE(slider, page.end());
    EXPECT_EQ(slider->action, "");  // moved, not pressed
    EXPECT_EQ(root->accDoDefaultAction(child_id(slider->id)), DISP_E_MEMBERNOTFOUND);
    // The pinned notes' box reads as what it holds.
    const auto notes =
        std::find_if(page.begin(), page.end(), [](const Child& c) { return c.role == "entry"; });
    ASSERT_NE(notes, page.end());
    const HWND edit = FindWindowExW(window->handle(), nullptr, L"EDIT", nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"Dự án: Kế toán\r\ndòng hai");
    BSTR value = nullptr;
    ASSERT_EQ(root->get_accValue(child_id(notes->id), &value), S_OK);
    EXPECT_EQ(take(value), "Dự án: Kế toán\ndòng hai");

    ASSERT_EQ(root->accDoDefaultAction(child_id(named(page, every)->id)), S_OK);
    ASSERT_EQ(root->accDoDefaultAction(child_id(named(page, "Không hỏi")->id)), S_OK);
    window->pump(100);
    page = children_of(root.get());
    SafetyPage* safety = window->panel().safety_page();
    ASSERT_NE(safety, nullptr);
    EXPECT_EQ(safety->mode_picker().selected(), "none");
    EXPECT_TRUE(safety->mode_picker().every());
    EXPECT_NE(state_of("Không hỏi") & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(state_of("Hỏi trên máy") & STATE_SYSTEM_CHECKED, 0);
    // With "Không hỏi" the check box is shown ticked but cannot be changed.
    EXPECT_NE(state_of(every) & STATE_SYSTEM_CHECKED, 0);
    EXPECT_NE(state_of(every) & STATE_SYSTEM_UNAVAILABLE, 0);
    EXPECT_EQ(state_of("Lưu thay đổi") & STATE_SYSTEM_UNAVAILABLE, 0);  // the page has changes
    window->destroy();
}

// A dialog of ours is read and answered the same way; once it is gone, and
// once the panel is gone, the objects a tool still holds answer an error.
TEST_F(AccessibleWindowTest, DialogsAndObjectsOfWindowsThatWent) {
    auto window = open(1.0);
    std::optional<bool> chosen;
    window->open_chat_dialog("Mở khung chat mới?", [&](bool new_chat) { chosen = new_chat; });
    window->pump(100);
    const HWND dialog = FindWindowW(L"HalvenorDeskbridge.Dialog", nullptr);
    ASSERT_NE(dialog, nullptr);
    const auto asked = object_of(dialog);
    ASSERT_TRUE(asked);
    const std::vector<Child> rows_of_dialog = children_of(asked.get());
    EXPECT_EQ(rows(rows_of_dialog),
              (std::vector<std::string>{
                  "text: Mở khung chat mới?",
                  "text: Khung chat cũ: bấm vào nó trong danh sách bên trái sau khi mở.",
                  "button: Khung chat mới",
                  "button: Khung chat cũ",
                  "button: Để sau",
              }));
    const Child* old_chat = named(rows_of_dialog, "Khung chat cũ");
    ASSERT_NE(old_chat, nullptr);
    ASSERT_EQ(asked->accDoDefaultAction(child_id(old_chat->id)), S_OK);
    window->pump(200);
    EXPECT_EQ(chosen, std::optional<bool>(false));
    EXPECT_FALSE(IsWindow(dialog));
    long count = -1;
    EXPECT_EQ(asked->get_accChildCount(&count), RPC_E_DISCONNECTED);

    const auto root = object_of(window->handle());
    ASSERT_TRUE(root);
    window->destroy();
    window->pump(50);
    EXPECT_EQ(root->get_accChildCount(&count), RPC_E_DISCONNECTED);
    BSTR name = nullptr;
    EXPECT_EQ(root->get_accName(child_id(1), &name), RPC_E_DISCONNECTED);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(root->accDoDefaultAction(child_id(1)), RPC_E_DISCONNECTED);
    window.reset();
    EXPECT_EQ(root->get_accChildCount(&count), RPC_E_DISCONNECTED);
}

// A card is a window of its own: hit tests, navigation and the focus
// answer with its own object, as the list of children does.
TEST_F(AccessibleWindowTest, ACardIsAnsweredByItsOwnObject) {
    auto window = open(1.0);
    window->panel().run({Command::Kind::ShowPage, "settings"});
    window->pump(200);
    const auto root = object_of(window->handle());
    ASSERT_TRUE(root);
    const std::vector<Child> shown = children_of(root.get());
    const auto apps = std::find_if(shown.begin(), shown.end(),
                                   [](const Child& c) { return static_cast<bool>(c.object); });
    ASSERT_TRUE(apps != shown.end() && apps != shown.begin());
    HWND card = nullptr;
    ASSERT_EQ(WindowFromAccessibleObject(apps->object.get(), &card), S_OK);
    const auto is_card = [&](VARIANT& answer) {
        ComPtr<IAccessible> object;
        if (answer.vt == VT_DISPATCH && answer.pdispVal != nullptr) {
            answer.pdispVal->QueryInterface(__uuidof(IAccessible), object.receive_void());
        }
        VariantClear(&answer);
        HWND of = nullptr;
        return object && WindowFromAccessibleObject(object.get(), &of) == S_OK && of == card;
    };
    VARIANT answer;
    VariantInit(&answer);
    EXPECT_EQ(root->accNavigate(NAVDIR_NEXT, child_id((apps - 1)->id), &answer), S_OK);
    EXPECT_TRUE(is_card(answer));
    RECT at{};
    GetWindowRect(card, &at);
    EXPECT_EQ(root->accHitTest((at.left + at.right) / 2, at.top + 4, &answer), S_OK);
    EXPECT_TRUE(is_card(answer));
    SetFocus(card);
    window->pump(50);
    EXPECT_EQ(root->get_accFocus(&answer), S_OK);
    EXPECT_TRUE(is_card(answer));
    window->destroy();
}

// The events a tool listens to: the focus moving to a control, and a
// refresh changing a control's name.
struct Heard {
    DWORD event = 0;
    HWND window = nullptr;
    LONG child = 0;
    bool operator==(const Heard&) const = default;
};
std::vector<Heard>* heard = nullptr;

void CALLBACK hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (heard != nullptr && object == OBJID_CLIENT) {
        heard->push_back({event, window, child});
    }
}

// Listens to the events of this process from `first` to `last` while it
// lives.
class Listening {
  public:
    Listening(DWORD first, DWORD last)
        : hook_(SetWinEventHook(first, last, nullptr, &hear, GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT)) {
        heard = &events;
    }
    ~Listening() {
        UnhookWinEvent(hook_);
        heard = nullptr;
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    bool ok() const { return hook_ != nullptr; }

    std::vector<Heard> events;

  private:
    HWINEVENTHOOK hook_;
};

TEST_F(AccessibleWindowTest, FocusAndNameChangesAreTold) {
    auto window = open(1.0);
    const auto root = object_of(window->handle());
    ASSERT_TRUE(root);
    Listening listening(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE);
    ASSERT_TRUE(listening.ok());
    const std::vector<Child> before = children_of(root.get());
    const Child* connect = named(before, "Kết nối Claude");
    ASSERT_NE(connect, nullptr);
    const Child* title = named(before, "Chưa kết nối với AI");  // the status card's
    ASSERT_NE(title, nullptr);
    // The page gave the status card's button the focus; Tab, as a user
    // does, once round until it has it again.
    ASSERT_EQ(window->focused(), widget::kStopButton);
    for (int presses = 0;
         presses == 0 || (presses < 40 && window->focused() != widget::kStopButton); ++presses) {
        SendMessageW(window->handle(), WM_KEYDOWN, VK_TAB, 0);
        SendMessageW(window->handle(), WM_KEYUP, VK_TAB, 0);
    }
    ASSERT_EQ(window->focused(), widget::kStopButton);  // "Kết nối Claude" while not connected
    window->pump(100);
    const std::vector<Child> focused = children_of(root.get());
    EXPECT_NE(named(focused, "Kết nối Claude")->state & STATE_SYSTEM_FOCUSED, 0);
    EXPECT_EQ(named(focused, "Kết nối ngay")->state & STATE_SYSTEM_FOCUSED, 0);

    // Claude connected: the status card's texts change.
    table["claude"].in_config = true;
    window->panel().poll_ai_states();
    window->pump(300);
    const std::vector<Heard>& events = listening.events;
    EXPECT_NE(std::find(events.begin(), events.end(),
                        Heard{EVENT_OBJECT_FOCUS, window->handle(), connect->id}),
              events.end());
    EXPECT_NE(std::find(events.begin(), events.end(),
                        Heard{EVENT_OBJECT_NAMECHANGE, window->handle(), title->id}),
              events.end());
    window->destroy();
}

// A text box is a window of its own, whose focus the system tells: the
// panel's drawn frame of it says nothing, and it is not told as focused.
TEST_F(AccessibleWindowTest, TheFocusInATextBoxIsTheSystemsToTell) {
    auto window = open(1.0);
    const auto root = object_of(window->handle());
    ASSERT_TRUE(root);
    SetFocus(window->handle());
    window->pump(100);
    Listening listening(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
    ASSERT_TRUE(listening.ok());
    window->panel().run({Command::Kind::ShowPage, "log"});  // into its search box
    window->pump(100);
    ASSERT_EQ(window->focused(), widget::kFilterEntry);
    ASSERT_TRUE(IsChild(window->handle(), GetFocus()));
    const std::vector<Child> in_box = children_of(root.get());
    const Child* entry = named(in_box, "Tìm trong lịch sử...");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state & STATE_SYSTEM_FOCUSED, 0);
    VARIANT focus;
    VariantInit(&focus);
    EXPECT_EQ(root->get_accFocus(&focus), S_FALSE);
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);  // on to the drawn button
    window->pump(100);
    ASSERT_EQ(window->focused(), "log_clear");
    const std::vector<Child> on_button = children_of(root.get());
    const Child* clear = named(on_button, "Xoá lịch sử");
    ASSERT_NE(clear, nullptr);
    EXPECT_NE(clear->state & STATE_SYSTEM_FOCUSED, 0);
    std::vector<Heard> told;
    for (const Heard& e : listening.events) {
        if (e.window == window->handle() && e.child != CHILDID_SELF) {
            told.push_back(e);  // a drawn control's, not the system's of the window
        }
    }
    EXPECT_EQ(told, (std::vector<Heard>{{EVENT_OBJECT_FOCUS, window->handle(), clear->id}}));
    window->destroy();
}

}  // namespace
}  // namespace hdb::gui
