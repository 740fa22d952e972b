// The panel program itself under Wine: one panel per logon, a second start
// hands over to it, a one-shot option runs beside it, and a panel that died
// leaves no claim behind.
#include <gtest/gtest.h>

#include <windows.h>

#include "fakes.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "settings/identity.h"
#include "settings/settings.h"
#include "tray/hand_over.h"

namespace hdb::gui {
namespace {

const std::string kPanel = std::string(HDB_TEST_BINARY_DIR) + "/bin/HalvenorDeskbridge.exe";
const std::string kServer = std::string(HDB_TEST_BINARY_DIR) + "/bin/HalvenorDeskbridge-Server.exe";

// One MCP session with the real server in which the AI asks for the
// control panel; the server ends when its input does.
platform::RunResult ask_server_for_the_panel() {
    platform::RunOptions options;
    options.timeout_seconds = 60;
    options.environment = {{"HDB_CLIENT", "claude"}};
    options.input =
        R"({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"protocolVersion": "2025-03-26", "capabilities": {}, "clientInfo": {"name": "test", "version": "1"}}})"
        "\n"
        R"({"jsonrpc": "2.0", "method": "notifications/initialized"})"
        "\n"
        R"({"jsonrpc": "2.0", "id": 2, "method": "tools/call", "params": {"name": "halvenor_computer", "arguments": {"action": "settings", "args": {"open_panel": true}}}})"
        "\n";
    return platform::run_process(kServer, {}, options);
}

class PanelProgram : public GuiHome {
  protected:
    void SetUp() override {
        GuiHome::SetUp();
        platform::set_env("HDB_NO_TRAY", "1");
    }
    void TearDown() override {
        for (const uint32_t pid : started_) {
            platform::run_process(*platform::system_program("taskkill"),
                                  {"/PID", std::to_string(pid), "/F"});
        }
        platform::unset_env("HDB_NO_TRAY");
        platform::real_clock().sleep(0.5);
        GuiHome::TearDown();
    }
    uint32_t start() {
        const auto pid = platform::start_detached(kPanel, {});
        EXPECT_TRUE(pid.has_value());
        started_.push_back(pid.value_or(0));
        return pid.value_or(0);
    }
    // The panel windows on the desktop, of any process.
    static std::vector<platform::WindowInfo> panels() {
        std::vector<platform::WindowInfo> found;
        for (const auto& w : platform::top_windows()) {
            if (w.class_name == "HalvenorDeskbridge.Panel") {
                found.push_back(w);
            }
        }
        return found;
    }
    // The visible panel window of that process (of any process without one).
    static HWND window_of(std::optional<uint32_t> pid) {
        for (int i = 0; i < 150; ++i) {
            for (const auto& w : panels()) {
                if ((!pid || w.pid == *pid) && w.visible) {
                    return reinterpret_cast<HWND>(w.handle);
                }
            }
            platform::real_clock().sleep(0.1);
        }
        return nullptr;
    }
    // Once the panel listens for show requests: minimised, to be brought back.
    static void minimise_when_listening(HWND window) {
        for (int i = 0; i < 50 && !tray::parse_port(platform::read_file(tray::port_file()).bytes);
             ++i) {
            platform::real_clock().sleep(0.1);
        }
        ShowWindow(window, SW_MINIMIZE);
        platform::real_clock().sleep(0.3);
    }
    std::vector<uint32_t> started_;
};

TEST_F(PanelProgram, ASecondStartBringsTheRunningPanelForward) {
    const uint32_t first = start();
    HWND window = window_of(first);
    ASSERT_NE(window, nullptr);
    minimise_when_listening(window);
    ASSERT_TRUE(IsIconic(window));

    platform::RunOptions options;
    options.timeout_seconds = 30;
    const double before = platform::real_clock().monotonic();
    const auto second = platform::run_process(kPanel, {}, options);
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_LT(platform::real_clock().monotonic() - before, 10.0);  // answered, not waited out
    platform::real_clock().sleep(0.5);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(panels().size(), 1u);

    // A one-shot option does its task beside the running panel.
    const auto restart = platform::run_process(kPanel, {"--restart-claude"}, options);
    EXPECT_EQ(restart.exit_code, 0);
    EXPECT_EQ(settings::Settings::load().last_version, settings::kAppVersion);
    EXPECT_EQ(panels().size(), 1u);
}

TEST_F(PanelProgram, TheServerOpensThePanelOrBringsTheRunningOneForward) {
    const auto first = ask_server_for_the_panel();
    EXPECT_NE(first.out.find("Đã mở bảng điều khiển Halvenor Deskbridge."), std::string::npos)
        << first.out << first.err;
    HWND window = window_of(std::nullopt);
    ASSERT_NE(window, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    started_.push_back(pid);  // ended by the fixture
    minimise_when_listening(window);
    ASSERT_TRUE(IsIconic(window));

    const auto again = ask_server_for_the_panel();
    EXPECT_NE(again.out.find("Đã mở bảng điều khiển Halvenor Deskbridge."), std::string::npos);
    for (int i = 0; i < 100 && IsIconic(window); ++i) {
        platform::real_clock().sleep(0.1);
    }
    EXPECT_FALSE(IsIconic(window));  // the second start handed over to it
    platform::real_clock().sleep(1.0);
    EXPECT_EQ(panels().size(), 1u);
}

TEST_F(PanelProgram, APanelThatDiedLeavesNoClaimBehind) {
    const uint32_t first = start();
    ASSERT_NE(window_of(first), nullptr);
    platform::run_process(*platform::system_program("taskkill"), {"/PID", std::to_string(first), "/F"});
    platform::real_clock().sleep(1.0);
    ASSERT_TRUE(platform::file_exists(tray::port_file()));  // left behind, names nobody now
    const uint32_t next = start();
    EXPECT_NE(window_of(next), nullptr);
}

}  // namespace
}  // namespace hdb::gui
