// The self-answering message box, answered by another thread of the test
// that finds the dialog on the screen and presses one of its buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/message_box.h"

namespace hdb::platform {
namespace {

constexpr const char* kCaption = "Claude muốn thực hiện thao tác";
constexpr const wchar_t* kWideCaption = L"Claude muốn thực hiện thao tác";
constexpr const char* kText = "Xoá tệp báo-cáo.docx?";
constexpr const wchar_t* kWideText = L"Xoá tệp báo-cáo.docx?";
// Yes/No, warning icon, brought to the foreground and kept on top.
constexpr uint32_t kConfirmStyle = 0x50034;

std::wstring text_of(HWND window) {
    wchar_t buffer[256] = {};
    GetWindowTextW(window, buffer, 256);
    return buffer;
}

// The dialog of this process with our caption, once it is on the screen.
HWND wait_for_box(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        for (HWND box = FindWindowW(L"#32770", kWideCaption); box != nullptr;
             box = FindWindowExW(nullptr, box, L"#32770", kWideCaption)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(box, &pid);
            if (pid == GetCurrentProcessId() && IsWindowVisible(box)) {
                return box;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

bool shows_text(HWND box, const wchar_t* text) {
    for (HWND child = FindWindowExW(box, nullptr, L"Static", nullptr); child != nullptr;
         child = FindWindowExW(box, child, L"Static", nullptr)) {
        if (text_of(child) == text) {
            return true;
        }
    }
    return false;
}

enum class Press { Click, Command };

struct Answer {
    bool found = false;
    bool caption_ok = false;
    bool text_ok = false;
};

// Finds the box, checks what it shows and presses `button` the chosen way.
Answer answer(int button, Press how) {
    Answer seen;
    const HWND box = wait_for_box(std::chrono::seconds(10));
    if (box == nullptr) {
        return seen;
    }
    seen.found = true;
    seen.caption_ok = text_of(box) == kWideCaption;
    seen.text_ok = shows_text(box, kWideText);
    if (how == Press::Click) {
        SendMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
    } else {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
    return seen;
}

TEST(SelfAnsweringBox, ReturnsTheButtonPressedOnIt) {
    struct Case {
        int button;
        Press how;
        int expected;
    };
    const Case cases[] = {
        {IDYES, Press::Click, kAnswerYes},
        {IDNO, Press::Click, kAnswerNo},
        {IDYES, Press::Command, kAnswerYes},
        {IDNO, Press::Command, kAnswerNo},
    };
    for (const Case& c : cases) {
        std::future<Answer> answered = std::async(std::launch::async, answer, c.button, c.how);
        const int result = message_box_timeout(kText, kCaption, kConfirmStyle, 60000);
        const Answer seen = answered.get();
        ASSERT_TRUE(seen.found) << "no dialog for button " << c.button;
        EXPECT_TRUE(seen.caption_ok);
        EXPECT_TRUE(seen.text_ok);
        EXPECT_EQ(result, c.expected) << "button " << c.button;
    }
}

TEST(SelfAnsweringBox, NobodyAnsweringGivesTheTimeOutCode) {
    EXPECT_EQ(message_box_timeout(kText, kCaption, kConfirmStyle, 300), kAnswerTimedOut);
    EXPECT_EQ(wait_for_box(std::chrono::milliseconds(200)), nullptr) << "the box stayed open";
}

}  // namespace
}  // namespace hdb::platform
