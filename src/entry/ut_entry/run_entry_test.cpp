#include <gtest/gtest.h>

#include <stdexcept>

#include "package/installed.h"
#include "run_entry.h"

namespace hdb::entry {
namespace {

char program[] = "program";
char* argv[] = {program, nullptr};

int run(auto program_main) {
    return run_entry(1, argv, program_main);
}

TEST(RunEntry, MarksTheProcessAsTheInstalledProgramBeforeMain) {
    bool installed_in_main = false;
    run([&] { installed_in_main = package::is_installed_program(); });
    EXPECT_TRUE(installed_in_main);
}

TEST(RunEntry, ExitStatusIsMainsOwnOrZeroWhenMainGivesNone) {
    EXPECT_EQ(run([] { return 7; }), 7);
    EXPECT_EQ(run([] { return 0; }), 0);
    EXPECT_EQ(run([] {}), 0);
}

TEST(RunEntry, AnEscapingErrorIsReportedOnStandardErrorWithStatusOne) {
    testing::internal::CaptureStderr();
    const int status = run([]() -> int { throw std::runtime_error("Không đọc được cài đặt"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Không đọc được cài đặt\n");
    EXPECT_EQ(status, 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(run([] { throw 42; }), 1);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

}  // namespace
}  // namespace hdb::entry
