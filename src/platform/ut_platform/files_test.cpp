#include "platform/files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform_testing/child_role.h"
#include "platform_testing/file_times.h"
#include "platform_testing/links.h"
#include "platform_testing/temp_folder.h"

namespace hdb::platform {
namespace {

using testing::FileElsewhere;
using testing::is_link;
using testing::kLinkKinds;
using testing::link_kind_name;
using testing::LinkKind;
using testing::make_link;
using testing::planted_name;
using testing::TempFolder;
using testing::written_over_links;

// A record that shows whether it was read whole: "<writer>:<n>:" then n
// copies of the writer's letter, then "$".
std::string record(char writer, size_t n) {
    return std::string(1, writer) + ":" + std::to_string(n) + ":" + std::string(n, writer) + "$";
}

bool is_whole_record(const std::string& text) {
    const size_t first = text.find(':');
    const size_t second = text.find(':', first + 1);
    if (text.size() < 4 || first != 1 || second == std::string::npos) {
        return false;
    }
    const size_t n = std::stoul(text.substr(2, second - 2));
    return text == record(text[0], n);
}

// Child roles: a writer that replaces the file and appends lines, an
// appender alone, and a counter that adds one under the lock.
int play_role(const std::string& role, const std::vector<std::string>& args) {
    const std::string& path = args.at(0);
    const char writer = args.at(1).at(0);
    if (role == "replace-and-append") {
        for (size_t i = 0; i < 100; ++i) {
            if (!replace_file(path, record(writer, (i * 7919) % 5000)) ||
                !append_file(path + ".log", record(writer, i) + "\n")) {
                return 1;
            }
        }
        return 0;
    }
    if (role == "append-only") {
        for (size_t i = 0; i < 1000; ++i) {
            if (!append_file(path, record(writer, i % 300) + "\n")) {
                return 1;
            }
        }
        return 0;
    }
    if (role == "count-under-lock") {
        for (int i = 0; i < 20; ++i) {
            FileLock lock(path, 30);
            if (!lock.locked()) {
                return 2;
            }
            const ReadResult current = read_file(path);
            const int value = current.status == ReadStatus::Ok ? std::stoi(current.bytes) : 0;
            if (!replace_file(path, std::to_string(value + 1))) {
                return 3;
            }
        }
        return 0;
    }
    return 99;
}

const int kRoles = test::dispatch_child_role(play_role);

// Runs one child per writer letter at the same time; returns how many failed.
int run_children(const std::string& role, const std::string& path,
                 std::initializer_list<const char*> writers) {
    std::vector<std::thread> children;
    std::atomic<int> failed{0};
    for (const char* writer : writers) {
        children.emplace_back([&, writer] {
            const RunResult run = test::run_role(role, {path, writer}, test::with_timeout(120));
            if (!run.started || run.exit_code != 0) {
                ++failed;
            }
        });
    }
    for (auto& t : children) {
        t.join();
    }
    return failed;
}

// The number of lines of `log`, each checked to be a whole record.
size_t whole_lines(const std::string& log) {
    size_t lines = 0;
    for (size_t start = 0; start < log.size(); ++lines) {
        const size_t end = log.find('\n', start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unended line " << lines;
            break;
        }
        EXPECT_TRUE(is_whole_record(log.substr(start, end - start)))
            << "line " << lines << ": " << log.substr(start, std::min<size_t>(end - start, 60));
        start = end + 1;
    }
    return lines;
}

class Files : public ::testing::Test {
  protected:
    TempFolder folder;
    // Names left in the folder besides the ones a test expects.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry :
             std::filesystem::directory_iterator(TempFolder::native(folder.path()))) {
            const std::u8string name = entry.path().filename().u8string();
            found.insert(std::string(name.begin(), name.end()));
        }
        return found;
    }
};

TEST_F(Files, ReadsWhatWasWrittenAndTellsMissingFiles) {
    const std::string path = folder.file("a.json");
    EXPECT_EQ(read_file(path).status, ReadStatus::NotFound);
    EXPECT_EQ(read_file(folder.file("no-folder/a.json")).status, ReadStatus::NotFound);
    EXPECT_FALSE(file_exists(path));
    EXPECT_FALSE(file_size(path));

    const std::string bytes("line 1\r\nline 2\n\0\xff", 17);
    ASSERT_TRUE(write_file(path, bytes));
    const ReadResult read = read_file(path);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.bytes, bytes);  // no newline translation
    EXPECT_EQ(file_size(path), 17u);
    EXPECT_TRUE(file_exists(path));
    EXPECT_FALSE(is_directory(path));
    EXPECT_TRUE(is_directory(folder.path()));
    EXPECT_FALSE(file_size(folder.path()));

    ASSERT_TRUE(write_file(path, "short"));  // truncates
    EXPECT_EQ(read_file(path).bytes, "short");
    EXPECT_NE(read_file(folder.path()).status, ReadStatus::Ok);
}

// A stamp is one look-up of the name: nothing there where read_file finds
// nothing, a plain file with its size and write time, and no stamp for a
// folder or a symbolic link, whose own look-up tells nothing of what a
// read of the name opens.
TEST_F(Files, AStampTellsAPlainFileAndWhereNothingIs) {
    const std::string path = folder.file("settings.json");
    const std::string plain = folder.file("plain.txt");
    ASSERT_TRUE(write_file(plain, "x"));
    for (const std::string& missing :
         {path, folder.file("no-folder/settings.json"), plain + "/settings.json"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(read_file(missing).status, ReadStatus::NotFound);
        EXPECT_EQ(file_stamp(missing).status, StampStatus::NotFound);
    }

    ASSERT_TRUE(write_file(path, "12345"));
    const StampResult taken = file_stamp(path);
    ASSERT_EQ(taken.status, StampStatus::Taken);
    EXPECT_EQ(taken.stamp.size, 5u);
    EXPECT_EQ(taken.stamp.written_ns, file_mtime_ns(path));
    EXPECT_EQ(file_stamp(path).stamp, taken.stamp);
    EXPECT_EQ(file_stamp(folder.path()).status, StampStatus::Unknown);

    const FileElsewhere outside;
    for (const auto& [name, target] : {std::pair{"symbolic link", outside.path()},
                                       std::pair{"dangling link", outside.missing()}}) {
        SCOPED_TRACE(name);
        const std::string link = folder.file(std::string(name) + ".json");
        if (make_link(LinkKind::Symbolic, target, link)) {
            EXPECT_EQ(file_stamp(link).status, StampStatus::Unknown);
        }
    }
}

// Each way of writing a file that was last written an hour ago gives it
// another stamp, even with bytes of the same length.
TEST_F(Files, EveryWriteOfAnOlderFileChangesItsStamp) {
    const std::string path = folder.file("settings.json");
    const std::string second_name = folder.file("second name.json");
    struct Change {
        const char* name;
        std::function<bool()> write;
    };
    const Change changes[] = {
        {"rewritten in place", [&] { return overwrite_file(path, "54321"); }},
        {"replaced by rename", [&] { return replace_file(path, "54321"); }},
        {"written through its second name",
         [&] {
             return make_link(LinkKind::Hard, path, second_name) &&
                    overwrite_file(second_name, "54321");
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        remove_file(second_name);
        ASSERT_TRUE(write_file(path, "12345"));
        ASSERT_TRUE(testing::set_write_time(path, *file_mtime_ns(path) - testing::kHourNs));
        const StampResult before = file_stamp(path);
        ASSERT_EQ(before.status, StampStatus::Taken);
        ASSERT_TRUE(change.write());
        EXPECT_NE(file_stamp(path).stamp, before.stamp);
        EXPECT_EQ(read_file(path).bytes, "54321");
    }
}

TEST_F(Files, ReplaceLeavesOnlyTheNewFile) {
    const std::string path = folder.file("settings.json");
    ASSERT_TRUE(replace_file(path, "old"));
    ASSERT_TRUE(replace_file(path, "new content"));
    EXPECT_EQ(read_file(path).bytes, "new content");
    EXPECT_EQ(names(), std::set<std::string>{"settings.json"});

    // A target folder that is missing: fails, and no temporary file remains.
    EXPECT_FALSE(replace_file(folder.file("missing/settings.json"), "x"));
    // A target that is a folder: the move fails and the temporary is removed.
    ASSERT_TRUE(create_directories(folder.file("taken")));
    EXPECT_FALSE(replace_file(folder.file("taken"), "x"));
    EXPECT_EQ(names(), (std::set<std::string>{"settings.json", "taken"}));
}

// A link at the destination is replaced by the new file, not written
// through: the file it leads to, outside the folder, keeps its bytes.
TEST_F(Files, ReplaceTakesTheNameNotWhereALinkThereLeads) {
    const FileElsewhere outside;
    for (const LinkKind kind : kLinkKinds) {
        SCOPED_TRACE(link_kind_name(kind));
        const std::string path = folder.file(std::string(link_kind_name(kind)) + ".json");
        if (!make_link(kind, outside.path(), path)) {
            continue;
        }
        ASSERT_TRUE(replace_file(path, "new"));
        EXPECT_EQ(read_file(path).bytes, "new");
        EXPECT_FALSE(is_link(path));
        EXPECT_TRUE(outside.untouched());
    }
}

TEST_F(Files, OverwriteKeepsTheFileAndCopyKeepsItsTimes) {
    const std::string path = folder.file("config.json");
    const std::string link = folder.file("link.json");
    ASSERT_TRUE(overwrite_file(path, "first, longer"));
    std::error_code error;
    std::filesystem::create_hard_link(TempFolder::native(path), TempFolder::native(link), error);
    const bool linked = !error;  // not every file system links
    ASSERT_TRUE(overwrite_file(path, "second"));
    EXPECT_EQ(read_file(path).bytes, "second");
    if (linked) {
        EXPECT_EQ(read_file(link).bytes, "second");  // the same file, rewritten
    }
    EXPECT_FALSE(overwrite_file(folder.file("missing/config.json"), "x"));

    const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(50);
    std::filesystem::last_write_time(TempFolder::native(path), old_time);
    const std::string copy = folder.file("config.json.bak");
    ASSERT_TRUE(write_file(copy, "an older backup"));
    ASSERT_TRUE(copy_file(path, copy));
    EXPECT_EQ(read_file(copy).bytes, "second");
    const auto copied = std::filesystem::last_write_time(TempFolder::native(copy));
    EXPECT_LT(std::chrono::abs(copied - old_time), std::chrono::seconds(2));
    EXPECT_FALSE(copy_file(folder.file("none.json"), copy));
    EXPECT_EQ(read_file(copy).bytes, "second");
}

TEST_F(Files, AppendCreatesAndExtends) {
    const std::string path = folder.file("actions.log");
    ASSERT_TRUE(append_file(path, "one\n"));
    ASSERT_TRUE(append_file(path, "two\n"));
    EXPECT_EQ(read_file(path).bytes, "one\ntwo\n");
}

// A link at the log's name is not our log: a new file takes the name for
// the record, and what the link leads to keeps its bytes.
TEST_F(Files, AppendNeverWritesThroughALinkAtTheName) {
    const std::string path = folder.file("actions.log");
    const auto append = [&] { EXPECT_TRUE(append_file(path, "one\n")); };
    for (const auto& [planted, bytes] : written_over_links(path, append)) {
        EXPECT_EQ(bytes, "one\n") << planted_name(planted);
    }
    EXPECT_TRUE(append_file(path, "two\n"));
    EXPECT_EQ(read_file(path).bytes, "one\ntwo\n");
    EXPECT_EQ(names(), std::set<std::string>{"actions.log"});
}

// A lock takes its name as the log does: a link there is replaced, and a
// dangling one makes no file where it leads.
TEST_F(Files, ALockNeverOpensThroughALinkAtItsName) {
    const std::string path = folder.file("settings.json");
    const auto lock = [&] { EXPECT_TRUE(FileLock(path, 0).locked()); };
    for (const auto& [planted, bytes] : written_over_links(path + ".lock", lock)) {
        EXPECT_EQ(bytes, "") << planted_name(planted);
    }
}

TEST_F(Files, RenameReplacesAndRemoveDeletes) {
    const std::string log = folder.file("actions.log");
    const std::string aside = log + ".1";
    ASSERT_TRUE(write_file(log, "new"));
    ASSERT_TRUE(write_file(aside, "old"));
    ASSERT_TRUE(rename_file(log, aside));
    EXPECT_EQ(read_file(aside).bytes, "new");
    EXPECT_FALSE(file_exists(log));
    EXPECT_TRUE(remove_file(aside));
    EXPECT_FALSE(remove_file(aside));
}

TEST_F(Files, ListsTheEntriesOfAFolder) {
    ASSERT_TRUE(write_file(folder.file("settings.json"), "{}"));
    ASSERT_TRUE(write_file(folder.file("ghi chú.txt"), ""));
    ASSERT_TRUE(create_directories(folder.file("thư mục")));
    const std::vector<std::string> listed = folder_entries(folder.path());
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), names());
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_TRUE(folder_entries(folder.file("missing")).empty());
    EXPECT_TRUE(folder_entries(folder.file("settings.json")).empty());
}

TEST_F(Files, HandlesNestedVietnameseAndLongPaths) {
    const std::string nested = folder.file("Tài liệu/thư mục/cuối");
    ASSERT_TRUE(create_directories(nested));
    EXPECT_TRUE(create_directories(nested));  // already there
    const std::string file = nested + "/ghi chú.txt";
    ASSERT_TRUE(replace_file(file, "Xin chào"));
    EXPECT_EQ(read_file(file).bytes, "Xin chào");

    // Past the classic 260-character limit, with a ".." on the way.
    std::string deep = folder.path();
    while (deep.size() < 300) {
        deep += "/thư mục dài " + std::string(20, 'x');
    }
    ASSERT_TRUE(create_directories(deep));
    const std::string long_file = deep + "/../" + "tệp.json";
    ASSERT_TRUE(replace_file(long_file, "{}"));
    EXPECT_EQ(read_file(long_file).bytes, "{}");
    EXPECT_TRUE(append_file(long_file, "\n"));
    EXPECT_EQ(file_size(long_file), 3u);
    EXPECT_TRUE(file_exists(long_file));
    EXPECT_TRUE(remove_file(long_file));
}

TEST_F(Files, RelativePathsStayRelative) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(TempFolder::native(folder.path()));
    std::string relative = "rel";
    while (relative.size() < 280) {
        relative += "/abcdefghij";  // long, yet relative: no prefix may be added
    }
    const bool made = create_directories(relative);
    const bool written = made && replace_file(relative + "/f.txt", "x");
    const std::string read = read_file(relative + "/f.txt").bytes;
    std::filesystem::current_path(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(read, "x");
    EXPECT_TRUE(file_exists(folder.file(relative + "/f.txt")));
}

TEST_F(Files, ReadersNeverSeeAMixedOrMissingFile) {
    const std::string path = folder.file("shared.json");
    ASSERT_TRUE(replace_file(path, record('s', 1)));
    std::atomic<bool> writing{true};
    std::atomic<int> bad_reads{0};
    std::atomic<int> failed_writes{0};
    std::vector<std::thread> writers;
    for (char writer : {'a', 'b', 'c'}) {
        writers.emplace_back([&, writer] {
            for (size_t i = 0; i < 150; ++i) {
                if (!replace_file(path, record(writer, (i * 104729) % 20000))) {
                    ++failed_writes;
                }
            }
        });
    }
    std::thread reader([&] {
        while (writing) {
            const ReadResult read = read_file(path);
            // Under Wine an open reader keeps every replace out; one that
            // reopened the file at once for ever would starve the writers,
            // which no reader of ours does.
            real_clock().sleep(0.0005);
            if (read.status == ReadStatus::Transient) {
                continue;  // the caller retries these
            }
            if (read.status != ReadStatus::Ok || !is_whole_record(read.bytes)) {
                if (++bad_reads == 1) {
                    ADD_FAILURE() << "status " << static_cast<int>(read.status) << ": "
                                  << read.bytes.substr(0, 40);
                }
            }
        }
    });
    // Child processes write the same file and its log at the same time.
    const int failed_children = run_children("replace-and-append", path, {"x", "y"});
    for (auto& t : writers) {
        t.join();
    }
    writing = false;
    reader.join();
    EXPECT_EQ(bad_reads, 0);
    EXPECT_EQ(failed_writes, 0);
    EXPECT_EQ(failed_children, 0);
    EXPECT_TRUE(is_whole_record(read_file(path).bytes));

    // Every appended line arrived whole, none lost.
    EXPECT_EQ(whole_lines(read_file(path + ".log").bytes), 200u);
    EXPECT_EQ(names(), (std::set<std::string>{"shared.json", "shared.json.log"}));
}

TEST_F(Files, LockExcludesOthersUntilReleased) {
    const std::string path = folder.file("settings.json");
    ManualClock manual;
    ScopedClock installed(manual);
    {
        FileLock first(path, 1);
        ASSERT_TRUE(first.locked());
        const double before = manual.monotonic();
        FileLock second(path, 5);  // waits 5 s of the manual clock, not real time
        EXPECT_FALSE(second.locked());
        EXPECT_GE(manual.monotonic() - before, 5.0);
    }
    FileLock again(path, 0);
    EXPECT_TRUE(again.locked());
    EXPECT_FALSE(FileLock(folder.file("missing/x"), 0).locked());
}

TEST_F(Files, AHeldFileCanBeReadButNotChangedOrRemoved) {
    const std::string path = folder.file("setup.exe");
    ASSERT_TRUE(write_file(path, "checked"));
    {
        const HeldFile hold(path);
        ASSERT_TRUE(hold.held());
        EXPECT_EQ(read_file(path).bytes, "checked");
#ifdef _WIN32
        EXPECT_FALSE(write_file(path, "swapped"));
        EXPECT_FALSE(remove_file(path));
        ASSERT_TRUE(write_file(folder.file("other.exe"), "swapped"));
        EXPECT_FALSE(rename_file(folder.file("other.exe"), path));
        EXPECT_EQ(read_file(path).bytes, "checked");
#endif
    }
#ifdef _WIN32
    // A held program still starts: the system's own opening of it only reads.
    const std::string program = folder.file("held.exe");
    ASSERT_TRUE(copy_file(*system_program("whoami"), program));
    const HeldFile hold(program);
    ASSERT_TRUE(hold.held());
    EXPECT_TRUE(run_process(program, {}).started);
#endif
    EXPECT_TRUE(write_file(path, "free again"));
    EXPECT_FALSE(HeldFile(folder.file("missing.exe")).held());
}

// Appends from two processes at once: each lands whole after the other,
// none written over.
TEST_F(Files, AppendersInOtherProcessesLoseNoLine) {
    const std::string path = folder.file("shared.log");
    EXPECT_EQ(run_children("append-only", path, {"x", "y"}), 0);
    EXPECT_EQ(whole_lines(read_file(path).bytes), 2000u);
}

TEST_F(Files, LockSerialisesProcesses) {
    const std::string path = folder.file("counter");
    EXPECT_EQ(run_children("count-under-lock", path, {"1", "2", "3"}), 0);
    EXPECT_EQ(read_file(path).bytes, "60");
}

}  // namespace
}  // namespace hdb::platform
