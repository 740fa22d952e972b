#pragma once
// The real panel window of the tests under Wine: a data folder of their
// own, fake clients and services, no tray icon; `open` builds and shows the
// window, `check` compares what it draws with a reference picture.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_bridge.h"
#include "fakes.h"
#include "gui/panel.h"
#include "pictures_win32.h"
#include "platform/environment.h"
#include "settings/settings.h"
#include "win32/panel_window_win32.h"
#include "win32/scene_win32.h"

namespace hdb::gui {

class PanelWindowTest : public GuiHome {
  protected:
    void SetUp() override {
        GuiHome::SetUp();
        platform::set_env("HDB_NO_TRAY", "1");
        settings::Settings s;
        s.connected_ais = std::vector<std::string>{};
        s.save();
        services.arrange = [] {
            return std::string("Không thấy phần mềm nào khác để xếp cạnh Claude.");
        };
        services.capture_first_monitor = [] { return std::optional<platform::BgraImage>(); };
        services.recognize = [](const platform::BgraImage&) {};
        services.has_vietnamese = [] { return std::optional<bool>(true); };
        services.install_vietnamese = [] {};
        services.today = [] { return std::string("2026-12-19"); };
        services.safety = SafetyServices::installed();
        services.safety.listing = [] {
            return std::vector<apps::AppEntry>{
                {"Excel", "C:\\e.lnk", "menu Start"},
                {"Kế toán MISA", "C:\\m.lnk", "Desktop"},
                {"Zalo", "C:\\z.lnk", "Desktop"},
                {"Excel SDK", "C:\\s.lnk", "menu Start", false},
            };
        };
        services.safety.roots = [] { return std::vector<std::string>{"C:\\", "D:\\"}; };
        services.safety.choose_folder = [] { return std::string("E:\\Dự án"); };
        services.admin_bridge = bridge;
    }
    void TearDown() override {
        platform::unset_env("HDB_NO_TRAY");
        GuiHome::TearDown();
    }

    std::unique_ptr<win32::PanelWindow> open(double scale) {
        auto window = std::make_unique<win32::PanelWindow>(table, services, scale);
        window->create(SW_SHOWNOACTIVATE);
        window->pump(800);  // the first poll and heartbeat
        return window;
    }

    // `compare` false: a picture that holds this machine's paths.
    void check(win32::PanelWindow& window, const std::string& name, bool compare = true) {
        const std::string file = name + (window.scale() > 1.2 ? "-144" : "-96") + ".png";
        check_picture(
            [&] {
                window.pump(300);
                return window.render();
            },
            file, compare);
    }

    win32::GdiPlus gdiplus;
    std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
    FakeTable table;
    PanelServices services;
};

}  // namespace hdb::gui
