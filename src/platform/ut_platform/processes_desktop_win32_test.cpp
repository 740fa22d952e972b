// Process queries against real processes: this test program, Notepad from
// the system folder, and a process that exits with the code 259.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/clock.h"
#include "platform/processes.h"

namespace hdb::platform {
namespace {

// A started process; killed and waited for when the test is done with it.
class Started {
  public:
    explicit Started(std::wstring command_line) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        ok_ = CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &info_) != FALSE;
    }
    ~Started() {
        if (ok_) {
            kill();
            CloseHandle(info_.hThread);
            CloseHandle(info_.hProcess);
        }
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool ok() const { return ok_; }
    uint32_t pid() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }
    void kill() {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 10000);
    }

  private:
    PROCESS_INFORMATION info_{};
    bool ok_ = false;
};

std::wstring system_program(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const ProcessEntry* find(const std::vector<ProcessEntry>& list, uint32_t pid) {
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const ProcessEntry& e) { return e.pid == pid; });
    return it != list.end() ? &*it : nullptr;
}

TEST(ProcessSnapshot, HoldsThisProgramByItsFileName) {
    const auto list = process_snapshot();
    ASSERT_TRUE(list.has_value());
    const ProcessEntry* self = find(*list, current_pid());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(lower(self->exe_name), "platform_processes_desktop_win32_test.exe");
    EXPECT_EQ(current_pid(), GetCurrentProcessId());
}

TEST(ProcessQueries, FollowNotepadFromStartToItsEnd) {
    const double before = real_clock().wall();
    Started notepad(L"\"" + system_program(L"notepad.exe") + L"\"");
    ASSERT_TRUE(notepad.ok());
    WaitForInputIdle(notepad.handle(), 10000);
    const double after = real_clock().wall();

    const auto list = process_snapshot();
    ASSERT_TRUE(list.has_value());
    const ProcessEntry* entry = find(*list, notepad.pid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(lower(entry->exe_name), "notepad.exe");
    EXPECT_EQ(entry->parent_pid, current_pid());

    const std::string path = lower(process_image_path(notepad.pid()));
    char folder[MAX_PATH] = {};
    GetSystemDirectoryA(folder, MAX_PATH);
    EXPECT_EQ(path, lower(std::string(folder) + "\\notepad.exe"));
    const std::optional<double> started = process_creation_time(notepad.pid());
    ASSERT_TRUE(started.has_value());
    EXPECT_GE(*started, before - 1.0);
    EXPECT_LE(*started, after + 1.0);
    EXPECT_TRUE(process_running(notepad.pid()));
    EXPECT_TRUE(process_elevated(notepad.pid()).has_value());

    notepad.kill();
    // Our handle keeps the ended process known, but it no longer runs.
    EXPECT_FALSE(process_running(notepad.pid()));
}

TEST(ProcessQueries, AProcessThatExitedWithTheStillActiveCodeIsNotRunning) {
    Started exits(L"\"" + system_program(L"cmd.exe") + L"\" /c exit 259");
    ASSERT_TRUE(exits.ok());
    ASSERT_EQ(WaitForSingleObject(exits.handle(), 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(exits.handle(), &code));
    ASSERT_EQ(code, STILL_ACTIVE);
    EXPECT_FALSE(process_running(exits.pid()));
}

// (An ended process's id is no good here: the system keeps the process
// known while anyone, a console host for instance, still has a handle.)
TEST(ProcessQueries, AnUnknownProcessGivesEmptyAnswers) {
    for (const uint32_t pid : {0u, 0xFFFFFFF0u}) {
        EXPECT_EQ(process_image_path(pid), "") << pid;
        EXPECT_FALSE(process_creation_time(pid).has_value()) << pid;
        EXPECT_FALSE(process_running(pid)) << pid;
        EXPECT_FALSE(process_elevated(pid).has_value()) << pid;
    }
}

TEST(ProcessElevation, OfThisProcessAgreesWithItsOwnToken) {
    EXPECT_EQ(process_elevated(current_pid()), current_process_elevated());
}

}  // namespace
}  // namespace hdb::platform
