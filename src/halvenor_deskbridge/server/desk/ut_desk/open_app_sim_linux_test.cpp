// Opening applications on the simulated desktop: the open window, the
// catalogue, commands and paths, the Start-menu typing, the wait, and the
// refusals without full access.
#include <filesystem>

#include "apps/catalogue.h"
#include "apps_testing/fake_powershell.h"
#include "desk/app_windows.h"
#include "desk/open_app.h"
#include "desk/scripting_hook.h"
#include "gate_testing/gate_fixture.h"
#include "gate_testing/sim_desktop.h"
#include "platform/clipboard.h"
#include "platform/folders.h"
#include "platform_testing/environment.h"
#include "platform_testing/replacement.h"
#include "platform_testing/temp_folder.h"

namespace hdb::server {
namespace {

namespace fs = std::filesystem;
using test::load_scene;
using test::quoted;

constexpr const char* kNotepad = "C:\\Windows\\System32\\notepad.exe";

// A window of a started program, as a launch of the scene shows it.
std::string launch(const std::string& target, const std::string& via, const std::string& title,
                   double after = 1.0, const std::string& image = kNotepad) {
    return "{\"target\": " + quoted(target) + ", \"via\": " + quoted(via) +
           ", \"after\": " + std::to_string(after) +
           ", \"windows\": [{\"handle\": 300, \"title\": " + quoted(title) +
           ", \"pid\": 90, \"image\": " + quoted(image) + "}]}";
}

class OpenApp : public GateTest {
  protected:
    void SetUp() override {
        GateTest::SetUp();
        use_manual_clock();
        configure([](settings::Settings&) {});
        fs::create_directories(menu());
        env_.emplace(std::initializer_list<std::pair<std::string, std::optional<std::string>>>{
            {"APPDATA", (dir_ / "roaming").string()},
            {"ProgramData", (dir_ / "data").string()},
            {"USERPROFILE", (dir_ / "home").string()},
        });
    }
    void TearDown() override {
        env_.reset();
        GateTest::TearDown();
    }
    // Settings without split screen and questions, then `change`.
    template <typename Change>
    void configure(Change change) {
        set_settings([&](settings::Settings& s) {
            s.side_by_side = false;
            s.confirm_mode = "none";
            change(s);
        });
    }
    // The scene with the pointer away from the fail-safe corner.
    static void scene(const std::vector<test::SimWindowSpec>& windows,
                      const std::string& extra = "") {
        load_scene(windows, ", \"cursor\": [500, 500]" + extra);
    }
    // The user's Start menu folder.
    fs::path menu() const {
        return dir_ / "roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs";
    }
    void shortcut(const std::string& name) const {
        platform::write_file((menu() / (name + ".lnk")).string(), "");
    }
    std::string file(const std::string& name) const {
        const std::string path = (dir_ / name).string();
        platform::write_file(path, "x");
        return path;
    }
    static std::vector<std::string> launched() {
        std::vector<std::string> out;
        for (const json::Object& e : sim::journal("launch")) {
            out.push_back(e.find("way")->as_string() + " " + e.find("target")->as_string());
        }
        return out;
    }
    static bool focus_uncertain() { return !refusal(guard_focus_known).empty(); }

    const platform::testing::TempFolder temp_;
    const fs::path dir_{temp_.path()};
    std::optional<platform::testing::ScopedEnvironment> env_;
    // No application is scriptable unless a test says so.
    platform::testing::ScopedReplacement<ScriptingHooks> no_scripting_{scripting_hooks(), {}};
    // No Store list: the catalogue is the Start menu folder alone.
    apps::test::FakePowerShell no_store_{platform::RunResult{}};
};

const std::string kNoWindowTail =
    " Phần mềm có thể vẫn đang khởi động, hoặc Windows đang hỏi quyền quản trị (hộp thoại UAC, "
    "Claude không bấm được, hãy nhờ người dùng bấm Yes). Dùng windows() để kiểm tra; ĐỪNG mở lại "
    "nhiều lần và đừng tự đi tìm file .lnk. ";

TEST_F(OpenApp, EmptyNamesAreRefused) {
    scene({});
    for (const char* name : {"", "   ", " \"\" ", "\"  \"", "\t\"\"\n"}) {
        EXPECT_EQ(refusal([&] { open_app_action(name); }), "Hãy cho biết tên phần mềm cần mở.")
            << name;
    }
    EXPECT_FALSE(focus_uncertain());
}

TEST_F(OpenApp, AnOpenWindowIsBroughtToTheFront) {
    scene({{.title = "Front", .image = "C:\\Apps\\front.exe"},
           {.title = "Book1 - Excel", .image = "C:\\Office\\EXCEL.EXE"}});
    mark_focus_lost();
    EXPECT_EQ(open_app_action("  \"excel\"  "),
              "'excel' đang mở sẵn, đã chuyển sang cửa sổ: Book1 - Excel");
    EXPECT_EQ(platform::foreground_window(), 101u);
    EXPECT_FALSE(focus_uncertain()) << "a switch to the open window clears the flag";
    EXPECT_TRUE(launched().empty());
    const auto log = records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(member(log[0], "description"), "Chuyển sang phần mềm 'Book1 - Excel' (đang mở sẵn)");
}

TEST_F(OpenApp, AnOpenWindowThatRefusesTheFront) {
    scene({{.title = "Front", .image = "C:\\Apps\\front.exe"},
           {.title = "Book1 - Excel",
            .image = "C:\\Office\\EXCEL.EXE",
            .extra = ", \"refuses_focus\": true"}});
    EXPECT_EQ(refusal([] { open_app("excel"); }),
              "'Book1 - Excel' đang mở sẵn nhưng Windows không cho đưa lên trước. " +
                  std::string(kAdminHint));
    EXPECT_TRUE(focus_uncertain());
}

TEST_F(OpenApp, ACommandStartsThroughTheInterpreterByItsFullPath) {
    scene({}, ", \"commands\": {\"notepad\": " + quoted(kNotepad) + "}, \"launches\": [" +
                  launch(kNotepad, "cmd", "Untitled - Notepad", 2.0) + "]");
    EXPECT_EQ(open_app_action("notepad"),
              "Đã mở 'notepad' bằng lệnh của Windows. Cửa sổ: Untitled - Notepad");
    EXPECT_EQ(launched(), (std::vector<std::string>{std::string("cmd ") + kNotepad}));
    const auto starts = sim::journal("launch");
    EXPECT_EQ(starts[0].find("directory")->as_string(),
              platform::known_folder(platform::Folder::Profile).value_or(""));
    EXPECT_EQ(platform::foreground_window(), 300u);
    const auto log = records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(member(log[0], "description"), "Mở phần mềm 'notepad'");
}

TEST_F(OpenApp, AProgramRegisteredUnderAppPathsStartsByItsName) {
    scene({},
          ", \"registry\": [{\"hive\": \"HKLM\", \"key\": "
          "\"Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\msedge.exe\", "
          "\"name\": \"\", \"value\": \"C:\\\\Edge\\\\msedge.exe\"}]");
    EXPECT_TRUE(win_command_exists("msedge"));
    EXPECT_TRUE(win_command_exists("MSEDGE.EXE"));
    EXPECT_FALSE(win_command_exists("chrome"));
    open_app("msedge");
    EXPECT_EQ(launched(), (std::vector<std::string>{"cmd msedge"}));
}

TEST_F(OpenApp, ACatalogueEntryStartsThroughExplorer) {
    shortcut("Excel");
    const std::string lnk = (menu() / "Excel.lnk").string();
    scene({}, ", \"launches\": [" + launch(lnk, "explorer", "Book1 - Excel", 3.0) + "]");
    EXPECT_EQ(open_app_action("excel"), "Đã mở 'Excel' từ menu Start. Cửa sổ: Book1 - Excel");
    EXPECT_EQ(launched(), (std::vector<std::string>{"explorer " + lnk}));
    const auto log = records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(member(log[0], "description"), "Mở phần mềm 'Excel' (từ menu Start)");
}

TEST_F(OpenApp, AStoreEntryStartsThroughItsAppsFolder) {
    scene({}, ", \"launches\": [" +
                  launch("shell:AppsFolder\\Microsoft.WindowsCalculator_8wekyb3d8bbwe!App",
                         "explorer", "Calculator") +
                  "]");
    apps::reset_store_cache();
    no_store_.answer =
        apps::test::printed("Calculator\tMicrosoft.WindowsCalculator_8wekyb3d8bbwe!App\n");
    EXPECT_EQ(open_app("calculator"), "Đã mở 'Calculator' từ menu Start. Cửa sổ: Calculator");
    apps::reset_store_cache();
}

TEST_F(OpenApp, NothingCameWithinTheWait) {
    shortcut("Excel");
    scene({{.title = "Front", .image = "C:\\Apps\\front.exe"}});
    ASSERT_TRUE(platform::set_clipboard_text("abc"));
    const double start = clock_.monotonic();
    EXPECT_EQ(open_app_action("cel"),
              "Đã mở 'cel' bằng cách gõ tìm ở menu Start nhưng sau 25 giây chưa thấy cửa sổ. Tên "
              "gần đúng có trong máy: Excel." +
                  kNoWindowTail + std::string(kAdminHint));
    EXPECT_GE(clock_.monotonic() - start, 25.0);
    EXPECT_TRUE(focus_uncertain());
    EXPECT_EQ(platform::clipboard_text(), "abc") << "the clipboard's text comes back";
    const auto writes = sim::journal("clipboard_write");
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[writes.size() - 2].find("text")->as_string(), "cel");
    EXPECT_EQ(open_app("zzqx").find(" Không thấy phần mềm nào tên như vậy trong menu Start hay "
                                    "ngoài Desktop."),
              std::string("Đã mở 'zzqx' bằng cách gõ tìm ở menu Start nhưng sau 25 giây chưa thấy "
                          "cửa sổ.")
                  .size());
}

TEST_F(OpenApp, TheWaitTakesASplashWindowOnlyAfterSixSeconds) {
    scene({}, ", \"commands\": {\"notepad\": " + quoted(kNotepad) + "}, \"launches\": [" +
                  launch(kNotepad, "cmd", "Loading...", 1.0, "C:\\Apps\\splash.exe") + "]");
    const double start = clock_.monotonic();
    EXPECT_EQ(open_app("notepad"), "Đã mở 'notepad' bằng lệnh của Windows. Cửa sổ: Loading...");
    const double waited = clock_.monotonic() - start;
    EXPECT_GT(waited, 6.0);
    EXPECT_LT(waited, 8.0);
}

TEST_F(OpenApp, AnExistingDocumentOpensThroughExplorer) {
    const std::string doc = file("report.txt");
    scene({}, ", \"launches\": [" + launch(doc, "explorer", "report.txt - Notepad") + "]");
    EXPECT_EQ(open_app(doc),
              "Đã mở '" + doc + "' bằng lệnh của Windows. Cửa sổ: report.txt - Notepad");
    EXPECT_EQ(launched(), (std::vector<std::string>{"explorer " + doc}));
}

TEST_F(OpenApp, WithoutFullAccessNothingThatRunsCode) {
    const std::string script = file("deploy.bat");
    const std::string macro = file("Book.xlsm");
    shortcut("Command Prompt");
    scene({},
          ", \"commands\": {\"deploy\": \"C:\\\\Tools\\\\deploy.cmd\", \"pwsh\": "
          "\"C:\\\\Program Files\\\\PowerShell\\\\7\\\\pwsh.exe\", \"shell7\": "
          "\"C:\\\\Program Files\\\\PowerShell\\\\7\\\\pwsh.exe\", \"console\": "
          "\"C:\\\\Windows\\\\System32\\\\mmc.exe\"}");
    const auto full_access = [](const std::string& what) { return full_access_msg(what); };
    struct Case {
        std::string name;
        std::string said;
    };
    const Case cases[] = {
        {script, full_access("Lưu / mở tệp chạy được (" + script + ")")},
        {macro, full_access("Lưu / mở tệp chạy được (" + macro + ")")},
        {"deploy", full_access("Lưu / mở tệp chạy được (C:\\Tools\\deploy.cmd)")},
        {"pwsh", full_access("'pwsh' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        {"shell7", full_access("'shell7' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        {"wscript evil.vbs",
         full_access("'wscript evil.vbs' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        {"setup.exe", full_access("'setup.exe' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        // The catalogue entry that would start, and the program a command
        // name finds, are judged like the name.
        {"Command", full_access("'Command' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        {"console", full_access("'console' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        {"ms-settings:privacy",
         full_access("'ms-settings:privacy' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        {"c\u200Dmd", full_access("'c\u200Dmd' là phần mềm hệ thống / cài đặt / dòng lệnh")},
        {"\\\\attacker\\share\\report.txt",
         full_access("Mở / đọc / lưu tệp hệ thống (\\\\attacker\\share\\report.txt)")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal([&] { open_app(c.name); }), c.said) << c.name;
    }
    EXPECT_TRUE(launched().empty());
    for (const json::Object& record : records()) {
        EXPECT_EQ(member(record, "result"), "blocked");
    }
    EXPECT_EQ(records().size(), std::size(cases));

    configure([](settings::Settings& s) { s.full_access = true; });
    open_app("deploy");
    EXPECT_EQ(launched(), (std::vector<std::string>{"cmd C:\\Tools\\deploy.cmd"}));
}

TEST_F(OpenApp, ANameWithOrWithoutDiacriticsFindsItsEntry) {
    configure([](settings::Settings& s) { s.full_access = true; });
    shortcut("Trình quản lý tác vụ");
    const std::string lnk = (menu() / "Trình quản lý tác vụ.lnk").string();
    scene({},
          ", \"launches\": [" +
              launch(lnk, "explorer", "Task Manager", 0.5, "C:\\Windows\\System32\\Taskmgr.exe") +
              "]");
    EXPECT_EQ(open_app("trinh quan ly TAC VU"),
              "Đã mở 'Trình quản lý tác vụ' từ menu Start. Cửa sổ: Task Manager");
    EXPECT_EQ(launched(), (std::vector<std::string>{"explorer " + lnk}));
}

TEST_F(OpenApp, AFileInASystemPlaceNeedsFullAccessOrAFolderRule) {
    fs::create_directories(dir_ / "win");
    const std::string win = (dir_ / "win").string();
    const std::string notes = file("win/notes.txt");
    // The temporary folder elsewhere: it is never a system place.
    const platform::testing::ScopedEnvironment windows(
        {{"SystemRoot", win}, {"TMPDIR", "/nonexistent-hdb-temp"}});
    scene({});
    EXPECT_EQ(refusal([&] { open_app(notes); }),
              full_access_msg("Mở / đọc / lưu tệp hệ thống (" + notes + ")"));
    EXPECT_TRUE(launched().empty());
    configure([&](settings::Settings& s) { s.folder_rules = {{win, "read"}}; });
    open_app(notes);
    EXPECT_EQ(launched(), (std::vector<std::string>{"explorer " + notes}));
}

TEST_F(OpenApp, PathsKeepToTheFolderRules) {
    const std::string doc = file("report.txt");
    scene({});
    configure([](settings::Settings& s) {
        s.limit_folders = true;
        s.folder_rules = {{"C:\\Users\\an\\Documents", "write"}};
    });
    EXPECT_EQ(
        refusal([&] { open_app(doc); })
            .rfind("Tệp / thư mục " + doc + " nằm ngoài vùng được phép. Người dùng chỉ cho phép: ",
                   0),
        0u);
    EXPECT_TRUE(launched().empty());
}

TEST_F(OpenApp, TargetsTheInterpreterWouldReadAreRefused) {
    configure([](settings::Settings& s) { s.full_access = true; });
    scene({},
          ", \"commands\": {\"rd\": \"C:\\\\Tools\\\\R&D\\\\rd.exe\", \"pct\": "
          "\"C:\\\\%USERPROFILE%\\\\x.exe\"}");
    for (const std::string name : {"rd", "pct"}) {
        EXPECT_EQ(refusal([&] {
                      open_app(name);
                  }).rfind("'" + name + "' có ký tự mà dòng lệnh của Windows", 0),
                  0u)
            << name;
    }
    EXPECT_TRUE(launched().empty());
}

TEST_F(OpenApp, ARefusedConfirmationMarksTheFocus) {
    configure([](settings::Settings& s) { s.confirm_mode = "risky"; });
    scene({}, ", \"dialog_answers\": [7]");
    EXPECT_EQ(refusal([] { open_app("zzqx"); }).rfind("Người dùng đã TỪ CHỐI", 0), 0u);
    EXPECT_TRUE(focus_uncertain());
    const auto log = records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(member(log[0], "result"), "denied");
    EXPECT_TRUE(sim::journal("key").empty()) << "nothing was typed";
}

// A clock whose sleeps set the emergency stop after a few polls.
class StoppingClock : public platform::ManualClock {
  public:
    void sleep(double seconds) override {
        ManualClock::sleep(seconds);
        if (++sleeps_ == 5) {
            platform::write_file(settings::stop_file(), "");
        }
    }

  private:
    int sleeps_ = 0;
};

TEST_F(OpenApp, AnEmergencyStopEndsTheWait) {
    scene({}, ", \"commands\": {\"notepad\": " + quoted(kNotepad) + "}");
    StoppingClock stopping;
    const platform::ScopedClock use(stopping);
    EXPECT_EQ(refusal([] { open_app("notepad"); }).rfind("ĐÃ DỪNG KHẨN CẤP", 0), 0u);
    EXPECT_TRUE(focus_uncertain());
    EXPECT_EQ(launched().size(), 1u);
}

TEST_F(OpenApp, AScriptableApplicationGetsTheScriptHint) {
    scene({{.title = "Book1 - Excel", .image = "C:\\Office\\EXCEL.EXE"}});
    std::vector<bool> warmed;
    scripting_hooks().find = [](std::string_view name) -> std::optional<ScriptableApp> {
        if (name != " excel ") {
            return std::nullopt;
        }
        return ScriptableApp{"excel", "Microsoft Excel", "ps"};
    };
    scripting_hooks().warm = [&](bool strict) { warmed.push_back(strict); };
    EXPECT_EQ(open_app_action(" excel "),
              "'excel' đang mở sẵn, đã chuyển sang cửa sổ: Book1 - Excel Microsoft Excel NHẬN "
              "LỆNH THẲNG: ưu tiên app_script {app: \"excel\", code} (PowerShell, biến $app là "
              "phần mềm đang mở (COM), ví dụ $app.ActiveSheet.Range('A1').Value2; in ra kết quả) "
              "thay vì bấm chuột; nhanh và ít token hơn nhiều.");
    EXPECT_EQ(warmed, (std::vector<bool>{true}));
}

TEST(TitleHasApp, WholeRunsOfWords) {
    struct Case {
        const char* name;
        const char* title;
        bool expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"notepad", "new 1 - Notepad++", false},
             {"notepad", "notes - Notepad", true},
             {"notepad++", "new 1 - Notepad++", true},
             {"c#", "Learning C# - Visual Studio", true},
             {"c#", "C - Visual Studio", false},
             {"word", "Document1 - Word", true},
             {"word", "WordPad", false},
             {"Google Chrome", "Gmail - Google Chrome", true},
             {"gmail chrome", "Gmail - Google Chrome", false},
             {"trinh quan ly tac vu", "Trình quản lý tác vụ", true},
             {"!!!", "!!! - Notepad", false},
         }) {
        EXPECT_EQ(title_has_app(c.name, c.title), c.expected) << c.name << " / " << c.title;
    }
}

TEST_F(OpenApp, FindOpenPrefersTheProgramOverATitle) {
    const std::string chrome = "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
    scene({{.title = "Excel tutorial - Google Chrome", .image = chrome},
           {.title = "Gmail - Google Chrome", .image = chrome},
           {.title = "Book1 - Excel", .image = "C:\\Office\\EXCEL.EXE"},
           {.title = "notes - Notepad", .image = "C:\\Tools\\np.exe"}});
    EXPECT_EQ(win_find_open("excel"), 102u);
    EXPECT_EQ(win_find_open("EXCEL.EXE"), 102u);
    EXPECT_EQ(win_find_open("gmail"), 0u) << "a browser's window by its title only when asked for";
    EXPECT_EQ(win_find_open("Google Chrome"), 100u);
    EXPECT_EQ(win_find_open("chrome"), 100u);
    EXPECT_EQ(win_find_open("notepad"), 103u);
    EXPECT_EQ(win_find_open("..."), 0u);
}

}  // namespace
}  // namespace hdb::server
