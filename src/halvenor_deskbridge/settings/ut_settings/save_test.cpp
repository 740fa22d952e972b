#include <atomic>
#include <thread>
#include <vector>

#include "data_folder.h"
#include "platform_testing/links.h"
#include "settings/errors.h"
#include "settings/settings.h"

namespace hdb::settings {
namespace {

using Save = DataFolder;

std::string lines(std::initializer_list<const char*> pieces) {
    std::string out;
    for (const char* piece : pieces) {
        out += out.empty() ? "" : "\r\n";
        out += piece;
    }
    return out;
}

TEST_F(Save, WritesTheDefaultRecordInItsLayout) {
    Settings().save();
    EXPECT_EQ(read_bytes(settings_file()), lines({
                                               "{",
                                               "  \"confirm_mode\": \"risky\",",
                                               "  \"allowed_apps\": [],",
                                               "  \"allowed_exes\": [],",
                                               "  \"limit_apps\": false,",
                                               "  \"full_access\": false,",
                                               "  \"limit_folders\": false,",
                                               "  \"folder_rules\": [],",
                                               "  \"max_width\": 1280,",
                                               "  \"side_by_side\": true,",
                                               "  \"ai_side\": \"right\",",
                                               "  \"ai_width_pct\": 35,",
                                               "  \"keep_awake\": false,",
                                               "  \"admin_mode\": false,",
                                               "  \"away_mode\": false,",
                                               "  \"last_version\": \"\",",
                                               "  \"last_update_check\": 0.0,",
                                               "  \"pinned_notes\": \"\",",
                                               "  \"connected_ais\": null,",
                                               "  \"active_ai\": \"\",",
                                               "  \"update_publisher\": \"Halvenor\"",
                                               "}",
                                           }));
}

TEST_F(Save, WritesListsRulesTextsAndNumbersByteForByte) {
    Settings s;
    s.confirm_mode = "all";
    s.allowed_apps = {"Microsoft Word", "Trình duyệt"};
    s.allowed_exes = {"winword"};
    s.limit_apps = true;
    s.folder_rules = {{"C:\\Users\\An\\Tài liệu", "write"}, {"D:\\", "read"}};
    s.last_version = "1.7.6";
    s.last_update_check = 1700000000.125;
    s.pinned_notes = "Dòng 1\nDòng \"2\"\t\x01";
    s.connected_ais = {{"claude"}};
    s.active_ai = "claude";
    s.save();
    EXPECT_EQ(read_bytes(settings_file()),
              lines({
                  "{",
                  "  \"confirm_mode\": \"all\",",
                  "  \"allowed_apps\": [",
                  "    \"Microsoft Word\",",
                  "    \"Trình duyệt\"",
                  "  ],",
                  "  \"allowed_exes\": [",
                  "    \"winword\"",
                  "  ],",
                  "  \"limit_apps\": true,",
                  "  \"full_access\": false,",
                  "  \"limit_folders\": false,",
                  "  \"folder_rules\": [",
                  "    {",
                  "      \"path\": \"C:\\\\Users\\\\An\\\\Tài liệu\",",
                  "      \"mode\": \"write\"",
                  "    },",
                  "    {",
                  "      \"path\": \"D:\\\\\",",
                  "      \"mode\": \"read\"",
                  "    }",
                  "  ],",
                  "  \"max_width\": 1280,",
                  "  \"side_by_side\": true,",
                  "  \"ai_side\": \"right\",",
                  "  \"ai_width_pct\": 35,",
                  "  \"keep_awake\": false,",
                  "  \"admin_mode\": false,",
                  "  \"away_mode\": false,",
                  "  \"last_version\": \"1.7.6\",",
                  "  \"last_update_check\": 1700000000.125,",
                  "  \"pinned_notes\": \"Dòng 1\\nDòng \\\"2\\\"\\t\\u0001\",",
                  "  \"connected_ais\": [",
                  "    \"claude\"",
                  "  ],",
                  "  \"active_ai\": \"claude\",",
                  "  \"update_publisher\": \"Halvenor\"",
                  "}",
              }));
    EXPECT_EQ(Settings::load(), s);
}

// A record with every field away from its default, so that none reads back
// or compares equal by chance.
Settings every_field_changed() {
    Settings s;
    s.confirm_mode = "none";
    s.allowed_apps = {"Microsoft Word"};
    s.allowed_exes = {"winword"};
    s.limit_apps = true;
    s.full_access = true;
    s.limit_folders = true;
    s.folder_rules = {{"C:\\Tài liệu", "write"}};
    s.max_width = 1920;
    s.side_by_side = false;
    s.ai_side = "left";
    s.ai_width_pct = 45;
    s.keep_awake = true;
    s.admin_mode = true;
    s.away_mode = true;
    s.last_version = "1.7.6";
    s.last_update_check = 1.5;
    s.pinned_notes = "Ghi chú";
    s.connected_ais = {{"claude"}};
    s.active_ai = "claude";
    s.update_publisher = "Công ty";
#define HDB_AWAY_FROM_DEFAULT(type, name, initial, scope, rule) \
    EXPECT_NE(s.name, Settings().name) << #name;
    HDB_SETTINGS_FIELDS(HDB_AWAY_FROM_DEFAULT)
#undef HDB_AWAY_FROM_DEFAULT
    return s;
}

// A row whose reading rule cannot take back what save writes loses the
// setting at the next load.
TEST_F(Save, EveryFieldReadsBackWhatSaveWrote) {
    const Settings s = every_field_changed();
    s.save();
    EXPECT_EQ(Settings::load(), s);
}

// The safety page stores its own settings and no others: the tray's keep
// awake, the administrator task, the updater's and the clients' records are
// changed elsewhere meanwhile, and a save of the page must not undo them.
TEST_F(Save, TheSafetyPageTakesTheSafetySettingsAlone) {
    const Settings edited = every_field_changed();
    Settings kept;
    kept.take_safety_settings(edited);
    Settings expected = edited;
    const Settings defaults;
    expected.allowed_exes = defaults.allowed_exes;
    expected.keep_awake = defaults.keep_awake;
    expected.admin_mode = defaults.admin_mode;
    expected.last_version = defaults.last_version;
    expected.last_update_check = defaults.last_update_check;
    expected.connected_ais = defaults.connected_ais;
    expected.active_ai = defaults.active_ai;
    expected.update_publisher = defaults.update_publisher;
    EXPECT_EQ(kept, expected);
}

TEST_F(Save, KeepsOnlyTheRecordsKeysAndLeavesNoTemporaryFile) {
    write_settings(R"({"ai_apps": ["gemini"], "full_access": true})");
    Settings s = Settings::load();
    s.save();
    const std::string text = read_bytes(settings_file());
    EXPECT_EQ(text.find("ai_apps"), std::string::npos);
    EXPECT_NE(text.find("\"full_access\": true"), std::string::npos);
    for (const std::string& name : platform::folder_entries(home_dir())) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

// A hard or symbolic link to another file, planted in the data folder under
// the temporary name used before, is never written through.
TEST_F(Save, NeverWritesThroughALinkPlantedBesideTheFile) {
    const platform::testing::FileElsewhere outside;
    for (const platform::testing::LinkKind kind : platform::testing::kLinkKinds) {
        SCOPED_TRACE(platform::testing::link_kind_name(kind));
        ensure_home();
        if (!platform::testing::make_link(kind, outside.path(), in_home("settings.tmp"))) {
            continue;
        }
        Settings s;
        s.full_access = true;
        s.save();
        EXPECT_TRUE(outside.untouched());
        EXPECT_FALSE(platform::testing::is_link(settings_file()));
        EXPECT_TRUE(Settings::load().full_access);
        platform::remove_file(in_home("settings.tmp"));
    }
}

// What a crash can leave: it may have held the user's rules, so it stays.
TEST_F(Save, AnEmptyFileIsNotWrittenOver) {
    write_settings("");
    EXPECT_THROW(Settings().save(), FileError);
    EXPECT_EQ(read_bytes(settings_file()), "");
}

TEST_F(Save, ReportsADataFolderThatCannotBeMade) {
    const std::string parent = home_dir().substr(0, home_dir().find_last_of("\\/"));
    ASSERT_TRUE(platform::create_directories(parent));
    ASSERT_TRUE(platform::write_file(home_dir(), "a file in the way"));
    EXPECT_THROW(Settings().save(), FileError);
    platform::remove_file(home_dir());
}

// Savers and readers at the same time: every load sees one whole record
// that some saver wrote, never the defaults of a mixed or missing file.
TEST_F(Save, ConcurrentSavesAndLoadsNeverSeeAMixedFile) {
    auto record = [](int writer) {
        Settings s;
        s.limit_folders = true;
        s.pinned_notes = std::string(200 + 300 * writer, static_cast<char>('a' + writer));
        s.folder_rules = {{"C:\\writer" + std::to_string(writer), "write"}};
        return s;
    };
    record(0).save();
    std::atomic<int> failed_saves{0}, wrong_loads{0};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 3; ++writer) {
        threads.emplace_back([&, writer] {
            for (int i = 0; i < 40; ++i) {
                try {
                    record(writer).save();
                } catch (const FileError&) {
                    ++failed_saves;
                }
            }
        });
    }
    for (int reader = 0; reader < 2; ++reader) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const Settings s = Settings::load();
                if (s != record(0) && s != record(1) && s != record(2)) {
                    ++wrong_loads;
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(failed_saves, 0);
    EXPECT_EQ(wrong_loads, 0);
}

// A change made through update cannot be overwritten by a save that loaded
// earlier: the load, the change and the save happen under the save lock.
TEST_F(Save, UpdateLoadsChangesAndSavesUnderTheLock) {
    Settings first;
    first.keep_awake = true;
    first.save();
    const Settings saved = Settings::update([](Settings& s) {
        EXPECT_TRUE(s.keep_awake);
        const platform::FileLock other(settings_file(), 0);
        EXPECT_FALSE(other.locked());
        s.pinned_notes = "- ghi";
    });
    EXPECT_EQ(saved, Settings::load());
    EXPECT_TRUE(saved.keep_awake);
    EXPECT_EQ(saved.pinned_notes, "- ghi");
    EXPECT_THROW(Settings::update([](Settings&) { throw FileError("x"); }), FileError);
    EXPECT_EQ(Settings::load(), saved);
}

}  // namespace
}  // namespace hdb::settings
