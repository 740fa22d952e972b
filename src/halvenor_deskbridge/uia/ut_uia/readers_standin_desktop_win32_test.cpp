// The readers through the worker, against the test stand-in of UI Automation
// under Wine: a window of our own with a tool bar address, a button with a
// text label over it, an edit box and a password box; then a provider that
// hangs once (the worker is abandoned, the next request gets a fresh one) and
// one that fails.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform_testing/standin_scene.h"
#include "uia/readers.h"
#include "uia/worker.h"

namespace hdb::uia {
namespace {

using platform::testing::members;
using platform::testing::uia_element;

json::Value scene(json::Object faults = {}) {
    json::Array elements = {
        uia_element("Address: D:\\Work", 50021, {0, 30, 500, 24}),
        uia_element("Xóa", 50000, {20, 80, 120, 40}),
        uia_element("Xóa tệp", 50020, {40, 90, 60, 20}, members({{"parent", json::Value(1)}})),
        uia_element("Tên", 50004, {20, 140, 300, 24}, members({{"value", json::Value("An")}})),
        uia_element("Mật khẩu", 50004, {20, 180, 300, 24},
                    members({{"value", json::Value("bí mật")}, {"password", json::Value(true)}})),
    };
    return json::Value(
        members({{"uia", json::Value(members(
                             {{"windows", json::Value(json::Array{json::Value(members(
                                              {{"title", json::Value("Readers Form")},
                                               {"elements", json::Value(std::move(elements))}}))})},
                              {"faults", json::Value(std::move(faults))}}))}}));
}

LRESULT CALLBACK plain(HWND hwnd, UINT id, WPARAM w, LPARAM l) {
    return DefWindowProcW(hwnd, id, w, l);
}

// A plain top-level window titled as the scene's.
class FormWindow {
  public:
    FormWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = plain;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"HdbReadersForm";
        RegisterClassW(&wc);
        hwnd_ =
            CreateWindowExW(0, wc.lpszClassName, L"Readers Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                            200, 150, 600, 400, nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(hwnd_);
    }
    ~FormWindow() { DestroyWindow(hwnd_); }
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    WindowHandle handle() const {
        return static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(hwnd_));
    }
    POINT at(int x, int y) const {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return {r.left + x, r.top + y};
    }

  private:
    HWND hwnd_ = nullptr;
};

TEST(ReadersWithStandin, ReadElementsTargetsAndTheAddress) {
    const FormWindow form;
    platform::testing::StandinScene standin(scene());
    const std::vector<Element> found = elements(form.handle());
    std::vector<std::string> names;
    for (const Element& e : found) {
        names.push_back(e.text);
    }
    EXPECT_EQ(last_error(), "");
    EXPECT_NE(std::find(names.begin(), names.end(), "Xóa"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Mật khẩu"), names.end());
    // The text label over the button answers with its own name and type; the
    // button around it with the button's.
    const POINT label = form.at(50, 95);
    EXPECT_EQ(target_at(label.x, label.y), (std::pair<std::string, int>{"Xóa tệp", 50020}));
    const POINT button = form.at(25, 85);
    EXPECT_EQ(target_at(button.x, button.y), (std::pair<std::string, int>{"Xóa", 50000}));
    EXPECT_EQ(address(form.handle()), std::optional<std::string>("D:\\Work"));
    for (const char* call : {"GetCachedPropertyValue", "GetCurrentPropertyValue"}) {
        for (const json::Value& r : standin.calls(call)) {
            const auto& o = r.as_object();
            EXPECT_FALSE(o.find("element")->as_string() == "Mật khẩu" &&
                         o.find("property")->as_int() == 30045);
        }
    }
    EXPECT_TRUE(standin.calls("unexpected").empty());
}

TEST(ReadersWithStandin, AHungProviderIsAbandonedAndTheNextRequestGetsAFreshWorker) {
    const FormWindow form;
    platform::testing::StandinScene standin(scene(
        members({{"hang", json::Value("FindAllBuildCache")}, {"hang_seconds", json::Value(8)}})));
    EXPECT_TRUE(elements(form.handle(), 1500, 1.0).empty());
    EXPECT_EQ(last_error(), "quá 1 giây");
    EXPECT_EQ(abandoned_workers(), 1);
    EXPECT_FALSE(elements(form.handle(), 1500, 3.0).empty());
    EXPECT_EQ(last_error(), "");
    // The hung request and the fresh worker's, which made its own automation
    // object.
    EXPECT_EQ(standin.calls("FindAllBuildCache").size(), 2u);
    EXPECT_GE(standin.calls("CoCreateInstance").size(), 1u);
}

TEST(ReadersWithStandin, AFailingProviderGivesTheEmptyAnswerWithItsReason) {
    const FormWindow form;
    platform::testing::StandinScene standin(
        scene(members({{"fail", json::Value("ElementFromHandle")}})));
    EXPECT_TRUE(elements(form.handle()).empty());
    EXPECT_FALSE(last_error().empty());
    EXPECT_EQ(address(form.handle()), std::nullopt);
}

}  // namespace
}  // namespace hdb::uia
