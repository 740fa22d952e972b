#include <functional>

#include "data_folder.h"
#include "settings/settings.h"

namespace hdb::settings {
namespace {

using Load = DataFolder;

TEST_F(Load, WithoutAFileGivesTheDefaultsAndTheEnvironment) {
    struct Case {
        const char* variable;
        const char* value;
        std::function<void(Settings&)> expect;
    };
    const Case cases[] = {
        {"HDB_CONFIRM", "  ALL ", [](Settings& s) { s.confirm_mode = "all"; }},
        {"HDB_CONFIRM", "often", [](Settings&) {}},
        {"HDB_ALLOWED_APPS", " Word ,, Excel ,",
         [](Settings& s) {
             s.allowed_apps = {"Word", "Excel"};
             s.limit_apps = true;
         }},
        {"HDB_ALLOWED_APPS", " , ", [](Settings&) {}},
        {"HDB_MAX_WIDTH", "100", [](Settings& s) { s.max_width = 100; }},
        {"HDB_MAX_WIDTH", " 5000 ", [](Settings& s) { s.max_width = 5000; }},
        // Not a positive whole number: the width would reach image scaling as a divisor.
        {"HDB_MAX_WIDTH", "0", [](Settings&) {}},
        {"HDB_MAX_WIDTH", "-20", [](Settings&) {}},
        {"HDB_MAX_WIDTH", "wide", [](Settings&) {}},
        {"HDB_MAX_WIDTH", "12.5", [](Settings&) {}},
        {"HDB_MAX_WIDTH", "", [](Settings&) {}},
    };
    for (const auto& c : cases) {
        platform::set_env(c.variable, c.value);
        Settings expected;
        c.expect(expected);
        EXPECT_EQ(Settings::load(), expected) << c.variable << "=" << c.value;
        platform::unset_env(c.variable);
    }
}

TEST_F(Load, TakesEachKeyOnlyWhenItPassesItsRule) {
    struct Case {
        const char* file;
        std::function<void(Settings&)> expect;
    };
    const Case cases[] = {
        {R"({"confirm_mode": "all"})", [](Settings& s) { s.confirm_mode = "all"; }},
        {R"({"confirm_mode": "ALL"})", [](Settings&) {}},
        {R"({"confirm_mode": ["all"]})", [](Settings&) {}},
        {R"({"allowed_apps": [" Word ", "", 5, null, true]})",
         [](Settings& s) {
             s.allowed_apps = {"Word", "5", "None", "True"};
             s.limit_apps = true;  // no limit_apps key: follows the list
         }},
        {R"({"allowed_apps": ["Word"], "limit_apps": false})",
         [](Settings& s) { s.allowed_apps = {"Word"}; }},
        {R"({"allowed_apps": "Word"})", [](Settings&) {}},
        {R"({"allowed_exes": [" WINWORD ", "  ", "Excel"]})",
         [](Settings& s) {
             s.allowed_exes = {"winword", "excel"};
         }},
        {R"({"full_access": true, "limit_folders": 1, "side_by_side": false})",
         [](Settings& s) {
             s.full_access = true;
             s.side_by_side = false;
         }},
        {R"({"folder_rules": [{"path": "C:\\A"}], "limit_folders": "yes"})",
         [](Settings& s) {
             s.folder_rules = {{"C:\\A", "read"}};
         }},
        {R"({"folder_rules": [{"path": "  "}, "C:\\x", {"mode": "write"},
                              {"path": " D:\\Data ", "mode": "Write"},
                              {"path": "E:\\", "mode": "write"}, {"path": 7, "mode": "write"}]})",
         [](Settings& s) {
             s.folder_rules = {{" D:\\Data ", "read"}, {"E:\\", "write"}, {"7", "write"}};
         }},
        {R"({"max_width": 100})", [](Settings& s) { s.max_width = 640; }},
        {R"({"max_width": 5000})", [](Settings& s) { s.max_width = 3840; }},
        {R"({"max_width": true})", [](Settings& s) { s.max_width = 640; }},
        {R"({"max_width": 99999999999999999999999})", [](Settings& s) { s.max_width = 3840; }},
        {R"({"max_width": 1920})", [](Settings& s) { s.max_width = 1920; }},
        {R"({"max_width": 1280.0})", [](Settings&) {}},
        {R"({"max_width": "1920"})", [](Settings&) {}},
        {R"({"ai_width_pct": 10})", [](Settings& s) { s.ai_width_pct = 20; }},
        {R"({"ai_width_pct": 80})", [](Settings& s) { s.ai_width_pct = 50; }},
        {R"({"ai_width_pct": true})", [](Settings&) {}},
        {R"({"ai_side": "left"})", [](Settings& s) { s.ai_side = "left"; }},
        {R"({"ai_side": "Left"})", [](Settings&) {}},
        {R"({"admin_mode": true, "away_mode": true, "keep_awake": true})",
         [](Settings& s) { s.admin_mode = s.away_mode = s.keep_awake = true; }},
        {R"({"last_version": " 1.7.6 "})", [](Settings& s) { s.last_version = " 1.7.6 "; }},
        {R"({"last_update_check": 5})", [](Settings& s) { s.last_update_check = 5.0; }},
        {R"({"last_update_check": 1700000000.25})",
         [](Settings& s) { s.last_update_check = 1700000000.25; }},
        {R"({"last_update_check": true})", [](Settings&) {}},
        {R"({"last_update_check": 1e400})", [](Settings&) {}},
        {R"({"update_publisher": "Halvenor Labs"})",
         [](Settings& s) { s.update_publisher = "Halvenor Labs"; }},
        {R"({"update_publisher": "  "})", [](Settings&) {}},
        {R"({"update_publisher": 7})", [](Settings&) {}},
        {R"({"pinned_notes": "  ghi chú  "})", [](Settings& s) { s.pinned_notes = "ghi chú"; }},
        {R"({"connected_ais": ["claude", 5, null, " Claude ", "claude"]})",
         [](Settings& s) {
             s.connected_ais = {{"claude", " Claude ", "claude"}};
         }},
        {R"({"connected_ais": []})", [](Settings& s) { s.connected_ais.emplace(); }},
        {R"({"connected_ais": null})", [](Settings&) {}},
        {R"({"active_ai": " ChatGPT "})", [](Settings& s) { s.active_ai = "chatgpt"; }},
        {R"({"ai_apps": ["gemini"], "other": 1})", [](Settings&) {}},
    };
    for (const auto& c : cases) {
        write_settings(c.file);
        Settings expected;
        c.expect(expected);
        EXPECT_EQ(Settings::load(), expected) << c.file;
    }
}

TEST_F(Load, CutsPinnedNotesToTheirLimitInCharacters) {
    std::string notes;
    for (int i = 0; i < 2500; ++i) {
        notes += "ệ";  // one precomposed letter, three bytes
    }
    write_settings("{\"pinned_notes\": \"  " + notes + "  \"}");
    EXPECT_EQ(Settings::load().pinned_notes, notes.substr(0, 2000 * 3));
}

TEST_F(Load, AStoredConfirmModeWinsOverTheEnvironmentAndRepairsIt) {
    platform::set_env("HDB_CONFIRM", "none");
    write_settings(R"({"confirm_mode": "all"})");
    EXPECT_EQ(Settings::load().confirm_mode, "all");
    platform::set_env("HDB_CONFIRM", "sometimes");
    write_settings(R"({"confirm_mode": "never"})");
    EXPECT_EQ(Settings::load().confirm_mode, "risky");
    platform::unset_env("HDB_CONFIRM");
}

TEST_F(Load, AFileThatIsNotASettingsObjectGivesTheDefaults) {
    platform::set_env("HDB_MAX_WIDTH", "900");
    Settings expected;
    expected.max_width = 900;
    const std::string files[] = {
        "",
        "{\"full_access\": true",
        "{\"full_access\": \"\xC3\x28\"}",
        "[{\"full_access\": true}]",
        "null",
    };
    for (const auto& file : files) {
        write_settings(file);
        EXPECT_EQ(Settings::load(), expected) << file;
    }
    platform::unset_env("HDB_MAX_WIDTH");
}

// An unchanged file is not parsed again; any change of its bytes or of the
// environment is seen by the next load, and callers get records of their own.
TEST_F(Load, SeesEveryChangeAtTheNextLoad) {
    write_settings(R"({"ai_side": "left", "max_width": 2000})");
    Settings first = Settings::load();
    EXPECT_EQ(first.ai_side, "left");
    first.ai_side = "changed by the caller";
    EXPECT_EQ(Settings::load().ai_side, "left");
    write_settings(R"({"ai_side": "left", "max_width": 3000})");  // same size
    EXPECT_EQ(Settings::load().max_width, 3000);
    platform::remove_file(settings_file());
    platform::set_env("HDB_MAX_WIDTH", "700");
    EXPECT_EQ(Settings::load().max_width, 700);
    platform::set_env("HDB_MAX_WIDTH", "800");
    EXPECT_EQ(Settings::load().max_width, 800);
    platform::unset_env("HDB_MAX_WIDTH");
}

TEST_F(Load, NeverWrites) {
    Settings::load();
    EXPECT_FALSE(platform::file_exists(settings_file()));
}

}  // namespace
}  // namespace hdb::settings
