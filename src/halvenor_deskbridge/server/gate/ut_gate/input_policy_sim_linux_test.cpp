// The input policy against windows of the simulated desktop.
#include "gate_testing/gate_fixture.h"
#include "gate_testing/sim_desktop.h"
#include "system/system.h"

namespace hdb::server {
namespace {

using test::load_scene;

const std::string kRunDialog =
    "Hộp thoại Run / menu hệ thống: Claude chỉ được dùng khi người dùng bật \"Toàn quyền\" trong "
    "Halvenor Deskbridge › Cài đặt (cài phần mềm, đổi cài đặt máy, chạy lệnh). Không tự tìm cách "
    "khác; hỏi người dùng.";

class InputPolicy : public GateTest {
  protected:
    void notepad() { load_scene({{.title = "Untitled - Notepad"}}); }
    std::string check(const Input& input = {}) {
        return refusal([&] { check_allowed_app(input); });
    }
};

TEST_F(InputPolicy, ASecurityWindowIsNeverOperated) {
    set_settings([](settings::Settings& s) { s.full_access = true; });
    load_scene({{.title = "Windows Security",
                 .cls = "ApplicationFrameWindow",
                 .image = "C:\\Windows\\SystemApps\\SecHealthUI.exe"}});
    EXPECT_EQ(check(),
              "'Windows Security' là cài đặt bảo mật / tài khoản / ổ đĩa của máy: Claude "
              "không bao giờ được thao tác ở đây. Hãy nhờ người dùng tự làm.");
    const auto log = records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(member(log[0], "action"), "system_limit");
    EXPECT_EQ(member(log[0], "description"), "Cửa sổ bảo mật / tài khoản 'Windows Security'");
    EXPECT_EQ(member(log[0], "result"), "blocked");
}

// The control panel is the user's: keys while it is in front, and a click
// that lands on it, are refused whatever else is allowed.
TEST_F(InputPolicy, ThePanelTakesNoInputFromTheAi) {
    set_settings([](settings::Settings& s) { s.full_access = true; });
    const test::SimWindowSpec panel{
        .title = "Halvenor Deskbridge",
        .cls = "HalvenorDeskbridge.Panel",
        .image = "C:\\Program Files\\Halvenor Deskbridge\\HalvenorDeskbridge.exe",
        .rect = "[0, 0, 400, 300]"};
    const test::SimWindowSpec notepad{.title = "Untitled - Notepad"};
    const std::string refused =
        "'Halvenor Deskbridge' là bảng điều khiển Halvenor Deskbridge của người dùng: Claude "
        "không bao giờ được thao tác ở đây. Hãy nhờ người dùng tự làm.";
    load_scene({panel, notepad});  // the panel in front, over Notepad
    EXPECT_EQ(check({.keys = {"space"}}), refused);
    EXPECT_EQ(check({.text = "a"}), refused);
    EXPECT_EQ(check({.point = platform::Point{100, 100}}), refused);
    EXPECT_EQ(check({.point = platform::Point{600, 500}}), "");  // on Notepad
    // A drag whose stroke starts, passes or ends on the panel, a dot on it
    // (a click by another name) too.
    for (const std::vector<platform::Point>& path :
         {std::vector<platform::Point>{{600, 500}, {100, 100}},
          {{100, 100}, {600, 500}},
          {{100, 100}, {100, 100}},
          {{600, 500}, {100, 100}, {700, 500}}}) {
        EXPECT_EQ(check({.path = path, .action = "drag"}), refused);
    }
    EXPECT_EQ(check({.path = {{600, 500}, {700, 550}}, .action = "drag"}), "");
    // Keys held down with a click on Notepad reach the panel first.
    EXPECT_EQ(check({.keys = {"enter"}, .point = platform::Point{600, 500}}), refused);
    EXPECT_EQ(member(records().at(0), "description"), "Bảng điều khiển 'Halvenor Deskbridge'");
    EXPECT_EQ(member(records().at(0), "result"), "blocked");
    load_scene({panel, notepad}, ", \"foreground\": 101");  // Notepad in front
    EXPECT_EQ(check({.keys = {"space"}}), "");
    EXPECT_EQ(check({.point = platform::Point{100, 100}}), refused);
    EXPECT_EQ(check({.keys = {"shift"}, .point = platform::Point{600, 500}}), "");
}

TEST_F(InputPolicy, SystemToolsNeedFullAccess) {
    load_scene({{.title = "Registry Editor",
                 .cls = "RegEdit_RegEdit",
                 .image = "C:\\Windows\\regedit.exe"}});
    EXPECT_EQ(check(),
              "'Registry Editor' là phần mềm hệ thống / cài đặt / dòng lệnh: Claude chỉ "
              "được dùng khi người dùng bật \"Toàn quyền\" trong Halvenor Deskbridge › "
              "Cài đặt (cài phần mềm, đổi cài đặt máy, chạy lệnh). Không tự tìm cách "
              "khác; hỏi người dùng.");
    EXPECT_EQ(member(records().at(0), "description"), "Phần mềm hệ thống 'Registry Editor'");
    set_settings([](settings::Settings& s) { s.full_access = true; });
    EXPECT_EQ(check(), "");
}

TEST_F(InputPolicy, RunAndSystemMenuChordsInEverySpellingNeedFullAccess) {
    notepad();
    // Whatever else is held with them: win + r + a opens the Run box, then types.
    const std::vector<std::vector<std::string>> refused = {
        {"win", "r"},      {"r", "win"},      {"winleft", "r"},   {"winright", "x"},
        {"win", "x"},      {"win", "r", "r"}, {" WinLeft ", "R"}, {"super", "r"},
        {"win", "r", "a"}, {"win", "shift", "r"}, {"win", "x", "shift"}, {"ctrl", "win", "r"},
    };
    for (const auto& keys : refused) {
        EXPECT_EQ(check({.keys = keys}), kRunDialog) << testing::PrintToString(keys);
    }
    EXPECT_TRUE(records().empty()) << "the Run-dialog refusal writes no record";
    for (const auto& keys :
         std::vector<std::vector<std::string>>{{"win", "shift", "t"}, {"r"}, {"win"}}) {
        EXPECT_EQ(check({.keys = keys}), "") << testing::PrintToString(keys);
    }
    set_settings([](settings::Settings& s) { s.full_access = true; });
    EXPECT_EQ(check({.keys = {"winleft", "r"}}), "");
}

TEST_F(InputPolicy, AlwaysBlockedTextIsRefusedEvenWithFullAccess) {
    set_settings([](settings::Settings& s) { s.full_access = true; });
    notepad();
    const std::string long_command = "format C: /FS:NTFS /Q /V:" + std::string(80, 'x');
    const std::string said = check({.text = "then " + long_command});
    const auto match = hdb::system::hard_blocked(long_command);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(said, "Không được gõ '" + *match +
                        "': việc này luôn bị chặn (xoá / định dạng ổ đĩa, tắt bảo mật, đổi mật "
                        "khẩu, tải và chạy mã, tắt máy).");
    EXPECT_EQ(member(records().at(0), "description"), "Chữ bị chặn: " + match->substr(0, 60));
}

TEST_F(InputPolicy, AllowedApplications) {
    notepad();
    EXPECT_EQ(check(), "") << "limit off: any window";
    set_settings([](settings::Settings& s) { s.limit_apps = true; });
    EXPECT_EQ(check(),
              "Cửa sổ đang làm ('Untitled - Notepad') không nằm trong các phần mềm người dùng "
              "cho phép (chưa chọn phần mềm nào). Không được tự làm cách khác. Nếu cần, nhờ "
              "người dùng tích thêm phần mềm này trong Halvenor Deskbridge › Cài đặt › Phần mềm "
              "Claude được dùng.");
    set_settings([](settings::Settings& s) {
        s.limit_apps = true;
        s.allowed_apps = {"Paint", "Zalo"};
    });
    EXPECT_NE(check().find("(Paint, Zalo)"), std::string::npos);
    set_settings([](settings::Settings& s) {
        s.limit_apps = true;
        s.allowed_apps = {"Notepad"};
    });
    EXPECT_EQ(check(), "");
    set_settings([](settings::Settings& s) {
        s.limit_apps = true;
        s.allowed_exes = {"NOTEPAD"};
    });
    EXPECT_EQ(check(), "");
    EXPECT_TRUE(records().empty());
}

TEST_F(InputPolicy, NoWorkWindowIsRefusedWhileApplicationsAreLimited) {
    set_settings([](settings::Settings& s) {
        s.limit_apps = true;
        s.allowed_apps = {"Notepad"};
    });
    load_scene({});
    EXPECT_EQ(check().rfind("Cửa sổ đang làm ('') không nằm", 0), 0u);
}

TEST_F(InputPolicy, OpeningAnApplication) {
    EXPECT_EQ(refusal([] { check_open_allowed("Paint"); }), "");
    set_settings([](settings::Settings& s) {
        s.limit_apps = true;
        s.allowed_apps = {"Notepad"};
        s.allowed_exes = {"mspaint"};
    });
    EXPECT_EQ(refusal([] { check_open_allowed("notepad"); }), "");
    EXPECT_EQ(refusal([] { check_open_allowed("mspaint"); }),
              "Phần mềm 'mspaint' không nằm trong các phần mềm người dùng cho phép (Notepad). "
              "Không được tự làm cách khác. Nếu cần, nhờ người dùng tích thêm phần mềm này trong "
              "Halvenor Deskbridge › Cài đặt › Phần mềm Claude được dùng.");
    const auto log = records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(member(log[0], "action"), "open_app");
    EXPECT_EQ(member(log[0], "description"), "Mở phần mềm 'mspaint'");
    EXPECT_EQ(member(log[0], "result"), "blocked");
}

class Installers : public InputPolicy {
  protected:
    void SetUp() override {
        InputPolicy::SetUp();
        use_manual_clock();
    }
    std::string window_of(const std::string& exe) {
        load_scene({{.title = "Setup",
                     .cls = "TWizardForm",
                     .image = "C:\\Users\\an\\Downloads\\" + exe}});
        return check();
    }
};

TEST_F(Installers, NothingPassesBeforeAnInstallerWasStarted) {
    EXPECT_FALSE(installer_ok("setup"));
    EXPECT_FALSE(installer_ok("msiexec"));
    EXPECT_NE(window_of("setup.exe"), "");
}

TEST_F(Installers, TheStartedInstallerAndItsHelpersPassFor30Minutes) {
    ASSERT_TRUE(allow_installer("vlc-setup"));
    for (const char* stem :
         {"vlc-setup", "msiexec", "appinstaller", "installer", "vlc-setup.tmp", "is-ab12c.tmp"}) {
        EXPECT_TRUE(installer_ok(stem)) << stem;
    }
    for (const char* stem : {"setup", "is-AB.tmp", "is-.tmp", "unins000", "vlc-uninstall", "cmd"}) {
        EXPECT_FALSE(installer_ok(stem)) << stem;
    }
    EXPECT_EQ(window_of("vlc-setup.exe"), "");
    clock_.advance(kInstallerAllowance - 1);
    EXPECT_TRUE(installer_ok("vlc-setup"));
    clock_.advance(60);
    EXPECT_FALSE(installer_ok("vlc-setup"));
    EXPECT_NE(window_of("vlc-setup.exe"), "") << "31 minutes later it needs full access again";
}

TEST_F(Installers, AnEarlierNamePassesWhileAnyAllowanceIsFresh) {
    allow_installer("setup");
    clock_.advance(kInstallerAllowance + 1);
    allow_installer("node-setup");
    EXPECT_TRUE(installer_ok("setup"));
}

TEST_F(Installers, AnInstallerNamedLikeASystemToolUnlocksNothing) {
    for (const char* name : {"cmd", "regedit", "powershell", "taskmgr", "MMC"}) {
        EXPECT_FALSE(allow_installer(name)) << name;
        EXPECT_FALSE(installer_ok(text::to_lower(name))) << name;
    }
    load_scene({{.title = "Command Prompt",
                 .cls = "ConsoleWindowClass",
                 .image = "C:\\Users\\an\\Downloads\\cmd.exe"}});
    EXPECT_NE(check(), "");
    for (const char* host : {"msiexec", "appinstaller", "explorer"}) {
        EXPECT_TRUE(allow_installer(host)) << host;
    }
}

}  // namespace
}  // namespace hdb::server
