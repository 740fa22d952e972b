// winget's search table read in both languages, and the package jobs run
// against the stand-in winget with recorded outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_testing/environment.h"
#include "json/parse.h"
#include "maintenance/errors.h"
#include "maintenance/winget.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform_testing/temp_folder.h"
#ifndef _WIN32
#include "sim/scene.h"
#endif

namespace hdb::maintenance {
namespace {

using platform::testing::ScopedEnvironment;
using platform::testing::TempFolder;

std::string recorded(const std::string& name) {
    return platform::read_file(std::string(HDB_TEST_RECORDED) + "/" + name).bytes;
}

TEST(ParseSearch, FindsColumnsByPosition) {
    const std::string out = "Name          Id                  Version  Source\n" +
                            std::string(50, '-') +
                            "\n"
                            "Text Editor   Example.Editor      2.4.1    winget\n"
                            "Paint Studio  Example.PaintSt\u2026    1.0      winget\n"
                            "\n"
                            "Zip Tool      Example.Zip\n";
    EXPECT_EQ(parse_search(out), (std::vector<SearchRow>{{"Text Editor", "Example.Editor", "2.4.1"}}));
}

TEST(ParseSearch, ReadsRecordedOutputsInEnglishAndVietnamese) {
    EXPECT_EQ(parse_search(recorded("search_en.txt")),
              (std::vector<SearchRow>{{"Notepad++", "Notepad++.Notepad++", "8.6.4"},
                                      {"Notepad Next", "dail8859.NotepadNext", "0.7"},
                                      {"Notepads App", "JackieLiu.NotepadsApp", "1.5.6.0"}}));
    EXPECT_EQ(parse_search(recorded("search_vi.txt")),
              (std::vector<SearchRow>{{"Zalo", "VNG.ZaloPC", "24.3.1"},
                                      {"Cốc Cốc", "CocCoc.CocCoc", "124.0.6367.208"},
                                      {"UniKey (bộ gõ tiếng Việt)", "UniKey.UniKey", "4.6"}}));
    EXPECT_TRUE(parse_search(recorded("search_none.txt")).empty());
    const auto twelve = parse_search(recorded("search_twelve.txt"));
    ASSERT_EQ(twelve.size(), 8u);
    EXPECT_EQ(twelve.back().id, "Example.Tool7");
    EXPECT_EQ(parse_search(recorded("search_twelve.txt"), 3).size(), 3u);
}

TEST(ParseSearch, GivesNothingForTablesItCannotRead) {
    EXPECT_TRUE(parse_search("-----\nA  B.C  1  winget\n").empty());
    EXPECT_TRUE(parse_search("Name Id\n-----\nA  Ex.Ample  1\n").empty());
    EXPECT_TRUE(parse_search("").empty());
    EXPECT_TRUE(parse_search("\xFF\xFE garbage \r\r\n").empty());
}

TEST(WingetIds, MatchTheWholeIdentifier) {
    for (const char* id : {"Notepad++.Notepad++", "VNG.ZaloPC", "a1", "7zip.7zip"}) {
        EXPECT_TRUE(is_winget_id(id)) << id;
    }
    for (const char* id : {"", "a", "-e", ".x", "a b", "a;calc", "Example.PaintSt\u2026",
                           "a\nb"}) {
        EXPECT_FALSE(is_winget_id(id)) << id;
    }
    EXPECT_TRUE(is_winget_id(std::string(101, 'a')));
    EXPECT_FALSE(is_winget_id(std::string(102, 'a')));
}

TEST(ScopeRetry, OnlyAfterAFailureThatNamesTheInstallerOrScope) {
    EXPECT_TRUE(wants_scope_retry(1, "No applicable installer found; see logs"));
    EXPECT_TRUE(wants_scope_retry(-1978335216, "the SCOPE is not supported"));
    EXPECT_FALSE(wants_scope_retry(0, "installed for scope user"));
    EXPECT_FALSE(wants_scope_retry(1, "Download failed"));
}

// Where the command search finds the stand-in winget (nowhere for false):
// the folder on PATH under Windows, the simulated desktop's commands natively.
void winget_found(bool found) {
    const std::string folder = std::string(HDB_TEST_BINARY_DIR) + "/standins";
#ifdef _WIN32
    platform::set_env("PATH", found ? folder : std::string(HDB_TEST_BINARY_DIR) + "/no-such");
#else
    sim::edit_scene([&](sim::Scene& s) {
        s.commands.clear();
        if (found) {
            s.commands.emplace_back("winget", folder + "/winget");
        }
    });
#endif
}

// The stand-in winget, replaying `replies`.
class Winget : public ::testing::Test {
  protected:
    TempFolder folder;
    ScopedEnvironment env{{"PATH", platform::get_env("PATH")},
                          {"HDB_WINGET_SCRIPT", folder.file("script.json")}};

    void SetUp() override { winget_found(true); }
    void TearDown() override { winget_found(false); }

    // "@/name" in `json_replies` is a recording of the source tree.
    void replies(const std::string& json_replies) {
        const std::string recorded_dir = HDB_TEST_RECORDED;
        std::string text = json_replies;
        for (size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/")) {
            text.replace(at, 1, recorded_dir);
        }
        ASSERT_TRUE(platform::write_file(folder.file("script.json"),
                                         "{\"log\": \"calls.jsonl\", \"replies\": " + text + "}"));
    }

    std::vector<std::vector<std::string>> calls() {
        std::vector<std::vector<std::string>> seen;
        const std::string log = platform::read_file(folder.file("calls.jsonl")).bytes;
        size_t start = 0;
        while (start < log.size()) {
            const size_t end = log.find('\n', start);
            std::vector<std::string> args;
            const json::Value line = json::parse(log.substr(start, end - start));
            for (const auto& arg : line.get("args")->as_array()) {
                args.push_back(arg.as_string());
            }
            seen.push_back(args);
            start = end + 1;
        }
        return seen;
    }

    static JobRecord wait_for_job() {
        for (int i = 0; i < 3000; ++i) {  // up to a minute: Wine starts programs slowly
            const auto job = job_status();
            if (job && job->done) {
                return *job;
            }
            platform::real_clock().sleep(0.02);
        }
        ADD_FAILURE() << "the job did not finish";
        return {};
    }
};

TEST_F(Winget, IsRunByThePathTheSearchFinds) {
    EXPECT_TRUE(has_winget());
    winget_found(false);
    EXPECT_FALSE(has_winget());
    EXPECT_THROW(search("zalo"), SystemError);
}

TEST_F(Winget, SearchesWithTheAgreementsAcceptedAndInteractionOff) {
    replies(R"([{"when": ["search"], "stdout_file": "@/search_vi.txt", "exit": 0}])");
    const auto rows = search("zalo tiếng Việt");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "VNG.ZaloPC");
    EXPECT_EQ(calls(), (std::vector<std::vector<std::string>>{
                           {"search", "zalo tiếng Việt", "--source", "winget",
                            "--accept-source-agreements", "--disable-interactivity"}}));
}

TEST_F(Winget, RefusesAQueryThatWouldBeAnOption) {
    replies("[]");
    EXPECT_THROW(search("--version"), ValueError);
    EXPECT_THROW(search("-e"), ValueError);
    EXPECT_TRUE(platform::read_file(folder.file("calls.jsonl")).bytes.empty());
}

TEST_F(Winget, InstallRetriesWithoutTheUserScopeWhenNoInstallerFits) {
    replies(R"([{"when": ["install", "--scope"], "stdout_file": "@/install_no_scope.txt",
                 "exit": -1978335216, "delay": 0.2},
                {"when": ["install"], "stdout_file": "@/install_ok.txt", "exit": 0}])");
    start_job("install", "Notepad++.Notepad++");
    const auto running = job_status();
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->done);
    EXPECT_EQ(running->kind_vi, "cài");
    try {
        start_job("uninstall", "VNG.ZaloPC");
        ADD_FAILURE() << "a second job started";
    } catch (const StateError& busy) {
        EXPECT_STREQ(busy.what(), "Đang cài Notepad++.Notepad++, chờ xong rồi làm tiếp.");
    }
    const JobRecord job = wait_for_job();
    EXPECT_EQ(job.rc, 0);
    EXPECT_TRUE(job.out.ends_with("Successfully installed")) << job.out;
    EXPECT_GE(job.end, job.start);
    const std::vector<std::string> common = {"--id", "Notepad++.Notepad++", "-e", "--source",
                                             "winget"};
    const auto seen = calls();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{
                           "install", "--id", "Notepad++.Notepad++", "-e", "--source", "winget",
                           "--scope", "user", "--silent", "--accept-package-agreements",
                           "--accept-source-agreements", "--disable-interactivity"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{
                           "install", "--id", "Notepad++.Notepad++", "-e", "--source", "winget",
                           "--silent", "--accept-package-agreements",
                           "--accept-source-agreements", "--disable-interactivity"}));
}

TEST_F(Winget, UninstallKeepsTheLastPartOfItsOutput) {
    const std::string long_output = std::string(5000, 'a') + "\u1EC7nd";
    replies(R"([{"when": ["uninstall"], "stdout": ")" + long_output + R"(  \n", "exit": 3}])");
    start_job("uninstall", "Notepad++.Notepad++");
    const JobRecord job = wait_for_job();
    EXPECT_EQ(job.kind_vi, "gỡ");
    EXPECT_EQ(job.rc, 3);
    EXPECT_EQ(job.out, std::string(797, 'a') + "\u1EC7nd");
    EXPECT_EQ(calls().at(0), (std::vector<std::string>{"uninstall", "--id", "Notepad++.Notepad++",
                                                       "-e", "--silent",
                                                       "--accept-source-agreements",
                                                       "--disable-interactivity"}));
    // A failed install with other words is not run a second time.
    replies(R"([{"when": ["install"], "stdout": "   \n", "exit": 1}])");
    start_job("install", "VNG.ZaloPC");
    const JobRecord second = wait_for_job();
    EXPECT_EQ(second.id, "VNG.ZaloPC");
    EXPECT_EQ(second.rc, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(Winget, AJobWithoutWingetEndsWithItsReason) {
    winget_found(false);
    start_job("install", "VNG.ZaloPC");
    const JobRecord job = wait_for_job();
    EXPECT_EQ(job.rc, -1);
    EXPECT_EQ(job.out, "Không tìm thấy winget trên máy.");
}

}  // namespace
}  // namespace hdb::maintenance
