// Disk clean-up on folders of the test's own: the temporary folder's age
// rule, links never followed, target folders kept, the browser caches, and
// the figures as people read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <deque>
#include <fstream>

#include "apps/powershell.h"
#include "apps_testing/fake_powershell.h"
#include "maintenance/cleanup.h"
#include "maintenance/errors.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/folders.h"
#include "platform_testing/environment.h"
#include "platform_testing/replacement.h"
#include "platform_testing/temp_folder.h"
#include "settings/home.h"
#include "settings_testing/data_folder.h"

namespace hdb::maintenance {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnvironment;
using platform::testing::TempFolder;

// The data folder is the test program's own, named before anything asks
// for it.
[[maybe_unused]] const bool kOwnDataFolder = !settings::testing::test_home().empty();

fs::path native(const std::string& path) {
    return TempFolder::native(path);
}

void write(const fs::path& path, size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

double write_time(const fs::path& path) {
    return platform::file_facts(utf8(path)).value().write_time;
}

TEST(Human, WritesADecimalCommaAndTheUnit) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 byte"},
        {1, "1 byte"},
        {1023, "1023 byte"},
        {1024, "1,0 KB"},
        {1280, "1,2 KB"},
        {1536, "1,5 KB"},
        {1792, "1,8 KB"},
        {1048575, "1024,0 KB"},
        {1048576, "1,0 MB"},
        {1073741823, "1024,0 MB"},
        {1073741824, "1,0 GB"},
        {5905580032, "5,5 GB"},
        {1099511627776, "1024,0 GB"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(human(n), text) << n;
    }
}

TEST(RecycleBin, ScriptsAndTheReadingOfTheirOutput) {
    EXPECT_EQ(recycle_bin_size_script(),
              "$s = 0; (New-Object -ComObject Shell.Application).Namespace(10).Items() | "
              "ForEach-Object { $s += $_.Size }; $s");
    EXPECT_EQ(empty_recycle_bin_script(), "Clear-RecycleBin -Force -ErrorAction SilentlyContinue");
    EXPECT_EQ(parse_recycle_bin_size("  123456\r\n"), 123456);
    EXPECT_EQ(parse_recycle_bin_size(""), 0);
    EXPECT_EQ(parse_recycle_bin_size("12 34"), 0);
    EXPECT_EQ(parse_recycle_bin_size("1.5"), 0);
    EXPECT_EQ(parse_recycle_bin_size("-5"), 0);
    EXPECT_EQ(parse_recycle_bin_size("Clear-RecycleBin : error"), 0);
}

// PowerShell answering each run with the next of `answers`.
class ScriptedPowerShell {
  public:
    explicit ScriptedPowerShell(std::deque<platform::RunResult> answers)
        : answers_(std::move(answers)) {}

    std::vector<std::string> scripts;
    std::vector<double> timeouts;

  private:
    std::deque<platform::RunResult> answers_;
    platform::testing::ScopedReplacement<apps::PowerShellRunner> runner_{
        apps::powershell_runner(), [this](const std::vector<std::string>& args, double timeout) {
            scripts.push_back(args.back());
            timeouts.push_back(timeout);
            platform::RunResult next = answers_.empty() ? platform::RunResult{} : answers_.front();
            if (!answers_.empty()) {
                answers_.pop_front();
            }
            return next;
        }};
};

platform::RunResult timed_out() {
    platform::RunResult r;
    r.started = true;
    r.timed_out = true;
    return r;
}

TEST(RecycleBin, MeasuresAndEmptiesThroughPowerShell) {
    using apps::test::printed;
    {
        ScriptedPowerShell powershell({printed(" 4096\r\n")});
        EXPECT_EQ(scan({"recycle_bin"}), (Figures{{"recycle_bin", 4096}}));
        EXPECT_EQ(powershell.scripts, std::vector<std::string>{recycle_bin_size_script()});
        EXPECT_EQ(powershell.timeouts, std::vector<double>{30});
    }
    {
        ScriptedPowerShell powershell({printed("9000"), printed(""), printed("1000")});
        EXPECT_EQ(clean({"recycle_bin"}), (Figures{{"recycle_bin", 8000}}));
        EXPECT_EQ(powershell.scripts,
                  (std::vector<std::string>{recycle_bin_size_script(), empty_recycle_bin_script(),
                                            recycle_bin_size_script()}));
        EXPECT_EQ(powershell.timeouts, (std::vector<double>{30, 120, 30}));
    }
    {
        // More after than before (deleted meanwhile): nothing freed, never less.
        ScriptedPowerShell powershell({timed_out(), printed(""), printed("50")});
        EXPECT_EQ(clean({"recycle_bin"}), (Figures{{"recycle_bin", 0}}));
    }
    {
        ScriptedPowerShell powershell({printed("10"), timed_out()});
        EXPECT_THROW(clean({"recycle_bin"}), TimeoutError);
    }
    {
        ScriptedPowerShell powershell({printed("10"), platform::RunResult{}});
        EXPECT_THROW(clean({"recycle_bin"}), SystemError);
    }
}

class TempCleanUp : public ::testing::Test {
  protected:
    TempFolder root;
    std::string temp = root.file("Temp");
    ScopedEnvironment env{{"TEMP", temp}, {"LOCALAPPDATA", root.file("Local")}};

    fs::path at(const std::string& relative) const { return native(temp) / relative; }

    void SetUp() override { fs::create_directories(native(temp)); }
};

TEST_F(TempCleanUp, CountsAndDeletesOnlyFilesADayOld) {
    write(at("old.tmp"), 100);
    write(at("sub/older.log"), 50);
    write(at("young.tmp"), 7);
    const double old_time = write_time(at("old.tmp"));
    // The clock stands where old.tmp is exactly a day old; the others were
    // written at most a moment later, so they are just short of a day.
    platform::ManualClock clock(1000, old_time + kTempMinAge);
    const platform::ScopedClock use(clock);
    const Figures scanned = scan({"temp"});
    ASSERT_EQ(scanned.size(), 1u);
    EXPECT_GE(scanned[0].second, 100);

    clock.advance(-0.5);  // now old.tmp is half a second too young
    EXPECT_EQ(scan({"temp"})[0].second, 0);

    clock.advance(3600 + 0.5);
    EXPECT_EQ(scan({"temp"}), (Figures{{"temp", 157}}));
    EXPECT_EQ(clean({"temp"}), (Figures{{"temp", 157}}));
    EXPECT_FALSE(fs::exists(at("old.tmp")));
    EXPECT_FALSE(fs::exists(at("sub")));  // emptied, then removed
    EXPECT_TRUE(fs::is_directory(native(temp)));  // the target folder stays
}

TEST_F(TempCleanUp, KeepsYoungFilesAndTheirFoldersButRemovesEmptyOnes) {
    write(at("keep/young.txt"), 3);
    fs::create_directories(at("a/b/c/d"));
    fs::create_directories(at("fresh-empty"));
    platform::ManualClock clock(1000, write_time(at("keep/young.txt")) + 60);
    const platform::ScopedClock use(clock);
    EXPECT_EQ(clean({"temp"}), (Figures{{"temp", 0}}));
    EXPECT_TRUE(fs::exists(at("keep/young.txt")));
    EXPECT_FALSE(fs::exists(at("a")));
    EXPECT_FALSE(fs::exists(at("fresh-empty")));
}

TEST_F(TempCleanUp, NeverFollowsLinks) {
    TempFolder outside;
    write(native(outside.file("precious/big.bin")), 5000);
    write(native(outside.file("lone.bin")), 4000);
    std::error_code error;
    fs::create_directory_symlink(native(outside.file("precious")), at("folder-link"), error);
    if (error) {
        GTEST_SKIP() << "this system does not make links here";
    }
    fs::create_symlink(native(outside.file("lone.bin")), at("file-link"));
    platform::ManualClock clock(1000, write_time(native(outside.file("lone.bin"))) + 2 * kTempMinAge);
    const platform::ScopedClock use(clock);
    EXPECT_EQ(scan({"temp"}), (Figures{{"temp", 0}}));
    EXPECT_EQ(clean({"temp"}), (Figures{{"temp", 0}}));
    EXPECT_TRUE(fs::exists(native(outside.file("precious/big.bin"))));
    EXPECT_TRUE(fs::exists(native(outside.file("lone.bin"))));
    EXPECT_FALSE(fs::is_symlink(at("folder-link")));  // the link itself goes
    EXPECT_TRUE(fs::is_symlink(at("file-link")));      // a file link is left alone
}

TEST_F(TempCleanUp, NeverCleansATempThatIsReallyAnotherFolder) {
    const std::string profile = platform::known_folder(platform::Folder::Profile).value();
    const std::string parent = utf8(native(profile).parent_path());
#ifdef _WIN32
    const char* const root_folder = "C:\\";
#else
    const char* const root_folder = "/";
#endif
    for (const std::string& folder : {profile, profile + "/", parent, std::string(root_folder),
                                      platform::known_folder(platform::Folder::Windows).value(),
                                      platform::known_folder(platform::Folder::System).value()}) {
        const ScopedEnvironment bad{{"TEMP", folder}};
        EXPECT_TRUE(targets("temp").empty()) << folder;
    }
    const ScopedEnvironment unset{{"TEMP", ""}};
    ASSERT_EQ(targets("temp").size(), 1u);
    EXPECT_EQ(fs::path(native(targets("temp")[0])).filename(), "Temp");
}

// The data folder holds the panel's and the servers' records (settings,
// other clients' markers): whatever TEMP names, nothing in it is measured or
// deleted, and a TEMP that is it, lies inside it or holds it is no target.
TEST_F(TempCleanUp, NeverCleansTheDataFolder) {
    const std::string& data = settings::home_dir();
    ASSERT_EQ(data, settings::testing::test_home());
    const fs::path records = native(data);
    write(records / "settings.json", 100);
    write(records / "DISCONNECTED-codex", 1);
    write(records / "inside" / "old.bin", 50);
    platform::ManualClock clock(1000, write_time(records / "settings.json") + 10 * kTempMinAge);
    const platform::ScopedClock use(clock);
    const std::string parent = utf8(records.parent_path());
    for (const std::string& folder :
         {data, data + "/", data + "/inside", data + "/nosub/..", parent}) {
        SCOPED_TRACE(folder);
        const ScopedEnvironment named{{"TEMP", folder}};
        EXPECT_TRUE(targets("temp").empty());
        if (folder != parent) {  // the folder that holds it is the system's own temporary folder
            EXPECT_EQ(clean({"temp"}), (Figures{{"temp", 0}}));
        }
    }
    EXPECT_TRUE(fs::exists(records / "settings.json"));
    EXPECT_TRUE(fs::exists(records / "DISCONNECTED-codex"));
    EXPECT_TRUE(fs::exists(records / "inside" / "old.bin"));
}

// A relative TEMP names a folder of the working folder, as Windows reads it:
// "." in the profile folder is the profile folder.
TEST_F(TempCleanUp, ARelativeTempIsJudgedWhereItLeads) {
    const fs::path before = fs::current_path();
    fs::current_path(native(platform::known_folder(platform::Folder::Profile).value()));
    for (const char* relative : {".", "./", "nosub/.."}) {
        const ScopedEnvironment named{{"TEMP", relative}};
        EXPECT_TRUE(targets("temp").empty()) << relative;
    }
    fs::current_path(native(temp));
    {
        const ScopedEnvironment named{{"TEMP", "."}};
        ASSERT_EQ(targets("temp").size(), 1u);
        EXPECT_EQ(fs::path(native(targets("temp")[0])).filename(), "Temp");
    }
    fs::current_path(before);
}

TEST_F(TempCleanUp, KeepsTheOrderAskedAndMeasuresUnknownKindsAsNothing) {
    EXPECT_EQ(scan({"app_cache"}), (Figures{{"app_cache", 0}}));
    EXPECT_EQ(scan({"Temp", "nothing"}), (Figures{{"Temp", 0}, {"nothing", 0}}));
    EXPECT_EQ(scan({}), Figures{});
    EXPECT_EQ(scan({"browser_cache", "temp", "browser_cache"}),
              (Figures{{"browser_cache", 0}, {"temp", 0}}));
    const ScopedEnvironment missing{{"TEMP", root.file("no-such-folder")}};
    EXPECT_EQ(clean({"temp"}), (Figures{{"temp", 0}}));
}

TEST_F(TempCleanUp, BrowserCachesOfEveryProfile) {
    const std::string local = root.file("Local");
    write(native(local) / "Google/Chrome/User Data/Default/Cache/data_1", 10);
    write(native(local) / "Google/Chrome/User Data/Profile 1/Code Cache/js/a", 20);
    write(native(local) / "Microsoft/Edge/User Data/Default/GPUCache/b", 30);
    write(native(local) / "Microsoft/Edge/User Data/Default/History", 1000);  // not a cache
    write(native(local) / "CocCoc/Browser/User Data/Default/Cache/c", 40);
    write(native(local) / "Mozilla/Firefox/Profiles/abc.default/cache2/entries/d", 50);
    write(native(local) / "Mozilla/Firefox/Profiles/abc.default/places.sqlite", 1000);
    EXPECT_EQ(targets("browser_cache").size(), 5u);
    EXPECT_EQ(scan({"browser_cache"}), (Figures{{"browser_cache", 150}}));
    EXPECT_EQ(clean({"browser_cache"}), (Figures{{"browser_cache", 150}}));
    EXPECT_TRUE(fs::exists(native(local) / "Microsoft/Edge/User Data/Default/History"));
    EXPECT_TRUE(fs::exists(native(local) / "Mozilla/Firefox/Profiles/abc.default/places.sqlite"));
    EXPECT_TRUE(fs::is_directory(native(local) / "Google/Chrome/User Data/Default/Cache"));
    EXPECT_FALSE(fs::exists(native(local) / "Google/Chrome/User Data/Profile 1/Code Cache/js"));
}

}  // namespace
}  // namespace hdb::maintenance
