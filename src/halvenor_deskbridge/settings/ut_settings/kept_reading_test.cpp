// Loading keeps its reading of settings.json while a look-up of the name
// shows the same file, old enough that no write since could have left the
// same stamp; every change of the file is still seen at the next load.
#include <functional>

#include "data_folder.h"
#include "platform/clock.h"
#include "platform_testing/file_times.h"
#include "platform_testing/links.h"
#include "platform_testing/replacement.h"
#include "settings/settings.h"
#include "stored_file.h"

namespace hdb::settings {
namespace {

using platform::testing::kHourNs;
using platform::testing::set_write_time;

// Longer than any file system's clock step, within which a reading of a
// file written since is not kept.
constexpr double kPastAnyClockStep = 60;

// Counts the readings of the file, and puts the moment of each look-up of
// its name `later` seconds past the real clock: -kPastAnyClockStep, every
// file seems just written; kPastAnyClockStep, the files written before are
// old enough.
class KeptReading : public DataFolder {
  protected:
    void TearDown() override {
        // The next test starts without this test's reading, taken at a
        // moment that its own files cannot be told from.
        later = 0;
        platform::remove_file(settings_file());
        Settings::load();
    }

    // A file last written an hour ago, read and kept: the moment of the
    // look-up is later than its last change by more than any clock step.
    void keep_old_settings(const std::string& bytes) {
        later = 0;
        write_settings(bytes);
        ASSERT_TRUE(
            set_write_time(settings_file(), *platform::file_mtime_ns(settings_file()) - kHourNs));
        Settings::load();
        later = kPastAnyClockStep;
        Settings::load();
        const int kept = reads;
        Settings::load();
        ASSERT_EQ(reads, kept) << "the reading of an unchanged file was not kept";
    }

    int reads = 0;
    double later = 0;

  private:
    platform::testing::ScopedReplacement<decltype(ReadingServices::read)> count_{
        reading_services().read, [this](const std::string& path) {
            ++reads;
            return platform::read_file(path);
        }};
    platform::testing::ScopedReplacement<decltype(ReadingServices::now)> clock_{
        reading_services().now, [this] { return platform::real_clock().wall() + later; }};
};

// A file written within a clock step of the look-up before a reading is
// read at every load: another write could leave it the same stamp.
TEST_F(KeptReading, AnUnchangedFileIsReadAgainOnlyWhileItIsNew) {
    later = -kPastAnyClockStep;  // however slow the test runs
    write_settings(R"({"ai_side": "left"})");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Settings::load().ai_side, "left");
    }
    EXPECT_EQ(reads, 3);
    later = kPastAnyClockStep;
    // The last reading was taken while the file was new: once more.
    EXPECT_EQ(Settings::load().ai_side, "left");
    EXPECT_EQ(reads, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Settings::load().ai_side, "left");
    }
    EXPECT_EQ(reads, 4);
    // The environment's defaults are still asked at every load.
    platform::set_env("HDB_MAX_WIDTH", "700");
    EXPECT_EQ(Settings::load().max_width, 700);
    platform::unset_env("HDB_MAX_WIDTH");
    EXPECT_EQ(Settings::load().max_width, Settings().max_width);
    EXPECT_EQ(reads, 4);
}

TEST_F(KeptReading, EveryChangeOfAKeptFileIsSeenAtTheNextLoad) {
    const std::string kept = R"({"ai_side": "left", "max_width": 2000})";
    const std::string changed = R"({"ai_side": "left", "max_width": 3000})";  // same size
    struct Case {
        const char* change;
        std::function<void()> make;
        int64_t max_width;
    };
    const Case cases[] = {
        {"rewritten in place", [&] { write_settings(changed); }, 3000},
        {"replaced by rename, as the panel saves",
         [&] { ASSERT_TRUE(platform::replace_file(settings_file(), changed)); }, 3000},
        {"removed", [&] { ASSERT_TRUE(platform::remove_file(settings_file())); },
         Settings().max_width},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        keep_old_settings(kept);
        c.make();
        EXPECT_EQ(Settings::load().max_width, c.max_width);
    }
}

// Two writes within one step of a file system's clock (2 s on FAT) can
// leave the same time: a file written again that way since it was read is
// read again, though its size and times are those of the reading.
TEST_F(KeptReading, AFileWrittenAgainWithinAClockStepIsReadAgain) {
    later = -kPastAnyClockStep;  // however slow the test runs
    write_settings(R"({"ai_side": "left", "max_width": 2000})");
    const int64_t written = *platform::file_mtime_ns(settings_file());
    EXPECT_EQ(Settings::load().max_width, 2000);
    write_settings(R"({"ai_side": "left", "max_width": 3000})");
    ASSERT_TRUE(set_write_time(settings_file(), written));
    EXPECT_EQ(Settings::load().max_width, 3000);
}

// A change saved over the file starts from what it holds now, whatever a
// look-up of its name tells: here a rewrite that left the old time (the
// only thing that a look-up on Windows can tell apart).
TEST_F(KeptReading, AnUpdateStartsFromWhatTheFileHoldsNow) {
    keep_old_settings(R"({"ai_side": "left", "max_width": 2000})");
    const int64_t written = *platform::file_mtime_ns(settings_file());
    write_settings(R"({"ai_side": "left", "max_width": 3000})");
    ASSERT_TRUE(set_write_time(settings_file(), written));
    const Settings saved = Settings::update([](Settings& s) { s.keep_awake = true; });
    EXPECT_EQ(saved.max_width, 3000);
    EXPECT_TRUE(saved.keep_awake);
    EXPECT_EQ(Settings::load(), saved);
}

// A link planted at the name is read through, as every read of the name
// does; the look-up of a symbolic link tells nothing of the file it leads
// to, so that file is read at every load. The link stays.
TEST_F(KeptReading, ALinkAtTheNameIsReadThroughAsBefore) {
    using platform::testing::LinkKind;
    const std::string before = R"({"ai_side": "left", "max_width": 2000})";
    const std::string after = R"({"ai_side": "left", "max_width": 3000})";
    struct Case {
        const char* link;
        LinkKind kind;
        bool dangling;
    };
    const Case cases[] = {
        {"hard link", LinkKind::Hard, false},
        {"symbolic link", LinkKind::Symbolic, false},
        {"dangling symbolic link", LinkKind::Symbolic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const platform::testing::FileElsewhere outside;
        const std::string& target = c.dangling ? outside.missing() : outside.path();
        // Written an hour ago, so that the rewrite below leaves another time.
        ASSERT_TRUE(c.dangling ||
                    (platform::write_file(target, before) &&
                     set_write_time(target, *platform::file_mtime_ns(target) - kHourNs)));
        ensure_home();
        platform::remove_file(settings_file());
        if (!platform::testing::make_link(c.kind, target, settings_file())) {
            // Symbolic links need a right that Windows gives few accounts.
            EXPECT_NE(c.kind, LinkKind::Hard);
            continue;
        }
        later = 0;
        EXPECT_EQ(Settings::load().max_width, c.dangling ? Settings().max_width : 2000);
        later = kPastAnyClockStep;
        Settings::load();
        const int read = reads;
        Settings::load();
        EXPECT_EQ(reads, c.kind == LinkKind::Hard ? read : read + 1);
        ASSERT_TRUE(platform::overwrite_file(target, after));  // in place, same size
        EXPECT_EQ(Settings::load().max_width, 3000);
        EXPECT_EQ(platform::testing::is_link(settings_file()), c.kind == LinkKind::Symbolic);
        platform::remove_file(settings_file());
    }
}

}  // namespace
}  // namespace hdb::settings
