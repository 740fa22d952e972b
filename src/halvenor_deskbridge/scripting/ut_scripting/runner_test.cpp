// The runner and the worker against our own stand-in PowerShell
// (fake_powershell), which checks the argument lists and texts it is given.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "scripting/host.h"
#include "scripting/runner.h"
#include "scripting/worker.h"
#include "text/utf.h"

namespace hdb::scripting {
namespace {

const std::string kFake = std::string(HDB_TEST_BINARY_DIR) + "/bin/" + HDB_FAKE_POWERSHELL;

TEST(Clip, KeepsUpToTheLimitAndCutsTheMiddle) {
    EXPECT_EQ(clip("  \n"), "");
    const std::string exact(3000, 'x');
    EXPECT_EQ(clip(" " + exact + "\n"), exact);
    const std::string longer = std::string(1000, 'a') + "b" + std::string(2000, 'c');
    EXPECT_EQ(clip(longer), std::string(1000, 'a') + "\n...(bỏ bớt)...\n" + std::string(2000, 'c'));
    // Characters, not bytes.
    std::string words;
    for (int i = 0; i < 3000; ++i) {
        words += "ệ";
    }
    EXPECT_EQ(clip(words), words);
}

TEST(CleanStderr, DropsSerialisationLines) {
    EXPECT_EQ(clean_stderr("#< CLIXML\r\n<Objs Version=\"1\"><Obj S=\"x\"></Obj></Objs>\r\n"), "");
    EXPECT_EQ(clean_stderr("  <Obj S=\"x\">\nreal error\r\n  line two \n"),
              "real error\n  line two");
    EXPECT_EQ(clean_stderr("<Object> stays"), "<Object> stays");
}

TEST(TimeoutText, AtMostSixSignificantDigits) {
    EXPECT_EQ(timeout_text(60), "Quá 60 giây nên đã dừng.");
    EXPECT_EQ(timeout_text(2.5), "Quá 2.5 giây nên đã dừng.");
    EXPECT_EQ(timeout_text(1.0 / 3), "Quá 0.333333 giây nên đã dừng.");
}

TEST(EndMarker, NonceLineEndsAndSigns) {
    const std::string nonce(32, 'a');
    const auto plain = find_end_marker("out\n<<HDB-END-" + nonce + ">>0\n", nonce);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->begin, 3u);
    EXPECT_EQ(plain->exit_code, 0);
    const std::string crlf = "out\r\n\r\n<<HDB-END-" + nonce + ">>-12\r\nrest";
    const auto marker = find_end_marker(crlf, nonce);
    ASSERT_TRUE(marker);
    EXPECT_EQ(crlf.substr(0, marker->begin), "out\r\n");
    EXPECT_EQ(crlf.substr(marker->end), "rest");
    EXPECT_EQ(marker->exit_code, -12);
    EXPECT_FALSE(find_end_marker("\n<<HDB-END-" + std::string(32, 'b') + ">>0\n", nonce));
    EXPECT_FALSE(find_end_marker("\n<<HDB-END-" + nonce + ">>3", nonce));  // not yet whole
    EXPECT_FALSE(find_end_marker("<<HDB-END-" + nonce + ">>3\n", nonce));  // no line break before
}

// A code file and the job the runner would give the worker for it.
struct Job {
    explicit Job(std::string_view code, bool strict = false) {
        std::string error;
        file = platform::PrivateTempFile::create("hdb-test-code-", ".txt", code, error);
        text = windows_script(*find("excel"), file->path(), strict, true);
    }
    std::optional<platform::PrivateTempFile> file;
    std::string text;
};

class WithFake : public ::testing::Test {
  protected:
    void TearDown() override { platform::unset_env("HDB_PS_WORKER"); }

  private:
    const ScopedPowerShellProgram fake_{kFake};
};

using OneShot = WithFake;

TEST_F(OneShot, OutputErrorsExitCodesAndTimeOut) {
    platform::set_env("HDB_PS_WORKER", "0");
    EXPECT_EQ(run(find("excel"), "print xin chào\nprint two", 10),
              (ScriptResult{0, "xin chào\ntwo"}));
    EXPECT_EQ(run(find("word"), "stderr boom\nexit 1", 10), (ScriptResult{1, "boom"}));
    EXPECT_EQ(run(find("photoshop"), "clixml\nprint ok", 10, false), (ScriptResult{0, "ok"}));
    EXPECT_EQ(run(find("autocad"), "clixml", 10), (ScriptResult{0, ""}));
    EXPECT_EQ(run(find("excel"), "bad-utf8", 10).text, "\uFFFD\uFFFD");
    EXPECT_THROW(run(std::nullopt, "print x"), std::invalid_argument);
}

TEST_F(OneShot, TimeOutEndsTheWholeTree) {
    platform::set_env("HDB_PS_WORKER", "0");
    const std::string late = std::string(HDB_TEST_BINARY_DIR) + "/ut_scripting_late_one_shot";
    platform::remove_file(late);
    EXPECT_EQ(run(find("excel"), "child 2 " + late + "\nsleep 30", 1),
              (ScriptResult{-1, "Quá 1 giây nên đã dừng."}));
    platform::real_clock().sleep(3);
    EXPECT_FALSE(platform::file_exists(late));
    platform::remove_file(late);
}

TEST_F(OneShot, MissingPowerShellIsTheSystemsError) {
    platform::set_env("HDB_PS_WORKER", "0");
    const ScopedPowerShellProgram missing(std::string(HDB_TEST_BINARY_DIR) + "/no-such-powershell");
    EXPECT_THROW(run(find("excel"), "print x"), std::runtime_error);
}

using Worker = WithFake;

TEST_F(Worker, JobsNoncesAndOutputForms) {
    PsWorker worker;
    EXPECT_EQ(worker.run(Job("print one").text, 10), (ScriptResult{0, "one\n"}));
    EXPECT_TRUE(worker.alive());
    // Another job's marker is output, not the end.
    const auto foreign = worker.run(Job("print a\nforeign-nonce\nprint b").text, 10);
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->exit_code, 0);
    EXPECT_NE(foreign->text.find("<<HDB-END-00000000000000000000000000000000>>0\nb"),
              std::string::npos);
    EXPECT_EQ(worker.run(Job("crlf\nprint a").text, 10), (ScriptResult{0, "a\r\n"}));
    EXPECT_EQ(worker.run(Job("print\nprint\nprint x").text, 10), (ScriptResult{0, "x\n"}));
    EXPECT_EQ(worker.run(Job("bad-utf8").text, 10), (ScriptResult{0, "\uFFFD\uFFFD"}));
    EXPECT_EQ(worker.run(Job("write HDB_BLOCKED: lệnh x\nthrow HDB_EXIT:3").text, 10),
              (ScriptResult{3, "HDB_BLOCKED: lệnh x"}));
    EXPECT_EQ(worker.run(Job("throw HDB_EXIT:-3").text, 10), (ScriptResult{1, "HDB_EXIT:-3\n"}));
    EXPECT_EQ(worker.run(Job("throw HDB_EXIT:3x").text, 10), (ScriptResult{1, "HDB_EXIT:3x\n"}));
    EXPECT_EQ(worker.run(Job("write out\nstderr real error\nclixml\nsleep 0.3").text, 10),
              (ScriptResult{0, "out\nreal error"}));
    EXPECT_EQ(worker.run(Job("write out\nclixml\nsleep 0.3").text, 10), (ScriptResult{0, "out"}));
    EXPECT_EQ(worker.broken(), 0);
}

TEST_F(Worker, ProcessEndingMidJobAndTimeOut) {
    PsWorker worker;
    EXPECT_EQ(worker.run(Job("print before\nexit 7").text, 10), (ScriptResult{7, "before\n"}));
    EXPECT_FALSE(worker.alive());
    EXPECT_EQ(worker.run(Job("print again").text, 10), (ScriptResult{0, "again\n"}));
    const std::string late = std::string(HDB_TEST_BINARY_DIR) + "/ut_scripting_late_worker";
    platform::remove_file(late);
    EXPECT_EQ(worker.run(Job("child 2 " + late + "\nsleep 30").text, 1.5),
              (ScriptResult{-1, "Quá 1.5 giây nên đã dừng."}));
    EXPECT_FALSE(worker.alive());
    EXPECT_EQ(worker.run(Job("print fresh").text, 10), (ScriptResult{0, "fresh\n"}));
    platform::real_clock().sleep(2.5);
    EXPECT_FALSE(platform::file_exists(late));
    platform::remove_file(late);
    EXPECT_EQ(worker.broken(), 0);
}

TEST_F(Worker, UnusableAfterThreeFailedStarts) {
    PsWorker worker;
    {
        const ScopedPowerShellProgram missing(std::string(HDB_TEST_BINARY_DIR) +
                                              "/no-such-powershell");
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(worker.run(Job("print x").text, 10));
        }
        EXPECT_EQ(worker.broken(), 3);
    }
    EXPECT_FALSE(worker.run(Job("print x").text, 10));
    EXPECT_EQ(worker.broken(), 3);
}

TEST_F(Worker, RunnerUsesTheWorkerOfItsStrictness) {
    EXPECT_EQ(run(find("excel"), "print strict", 10, true), (ScriptResult{0, "strict"}));
    EXPECT_EQ(run(find("excel"), "print full", 10, false), (ScriptResult{0, "full"}));
    EXPECT_TRUE(worker_for(true).alive());
    EXPECT_TRUE(worker_for(false).alive());
    worker_for(true).stop();
    worker_for(false).stop();
    EXPECT_FALSE(worker_for(true).alive());
}

// A clock that moves only when the test says; sleeping waits for it.
class SteppedClock : public platform::Clock {
  public:
    double monotonic() override {
        std::lock_guard hold(lock_);
        return now_;
    }
    double wall() override { return 1.7e9 + monotonic(); }
    void sleep(double seconds) override {
        std::unique_lock hold(lock_);
        const double until = now_ + seconds;
        ++sleepers_;
        changed_.notify_all();
        changed_.wait(hold, [&] { return now_ >= until; });
        --sleepers_;
    }
    void advance(double seconds) {
        std::lock_guard hold(lock_);
        now_ += seconds;
        changed_.notify_all();
    }
    // Waits (in real time) until someone sleeps on this clock.
    bool wait_for_sleeper() {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return sleepers_ > 0; });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    double now_ = 1000.0;
    int sleepers_ = 0;
};

bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) {
            return true;
        }
        platform::real_clock().sleep(0.02);
    }
    return false;
}

TEST_F(Worker, IdleStopAfterItsTimeWithoutUse) {
    SteppedClock time;
    platform::ScopedClock installed(time);
    PsWorker worker;
    worker.warm();
    ASSERT_TRUE(eventually([&] { return worker.alive(); }));
    ASSERT_TRUE(time.wait_for_sleeper());
    time.advance(285);  // the watch wakes at 15 s and sleeps again
    platform::real_clock().sleep(0.3);
    EXPECT_TRUE(worker.alive());
    worker.warm();  // no use: the idle time is not renewed
    platform::real_clock().sleep(0.3);
    // Past 300 s at the next look (a look that finds the lock taken skips).
    bool stopped = false;
    for (int look = 0; look < 20 && !stopped; ++look) {
        time.advance(15);
        platform::real_clock().sleep(0.2);
        stopped = !worker.alive();
    }
    EXPECT_TRUE(stopped);
    time.advance(30);  // lets the watch see its process gone
}

}  // namespace
}  // namespace hdb::scripting
