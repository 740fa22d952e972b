// The panel program itself under Wine: one panel per logon, a second start
// hands over to it, a one-shot option runs beside it, and a panel that died
// leaves no claim behind.
#include <gtest/gtest.h>

#include <windows.h>

#include "fakes.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/window_system.h"
#include "settings/settings.h"
#include "tray/hand_over.h"

namespace hdb::gui {
namespace {

const std::string kPanel = std::string(HDB_TEST_BINARY_DIR) + "/bin/HalvenorDeskbridge.exe";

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
    static HWND window_of(uint32_t pid) {
        for (int i = 0; i < 150; ++i) {
            for (const auto& w : panels()) {
                if (w.pid == pid && w.visible) {
                    return reinterpret_cast<HWND>(w.handle);
                }
            }
            platform::real_clock().sleep(0.1);
        }
        return nullptr;
    }
    std::vector<uint32_t> started_;
};

TEST_F(PanelProgram, ASecondStartBringsTheRunningPanelForward) {
    const uint32_t first = start();
    HWND window = window_of(first);
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 50 && !tray::parse_port(platform::read_file(tray::port_file()).bytes); ++i) {
        platform::real_clock().sleep(0.1);
    }
    ShowWindow(window, SW_MINIMIZE);
    platform::real_clock().sleep(0.3);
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
    EXPECT_EQ(settings::Settings::load().last_version, "1.7.7");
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
