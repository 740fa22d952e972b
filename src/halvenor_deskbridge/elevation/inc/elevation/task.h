#pragma once
// Administrator mode rests on one scheduled task, registered once for the
// signed-in user with the highest run level, whose action starts the server
// with --elevated-bridge; the server runs it on demand, so the elevated copy
// comes up without a UAC prompt each time. Turning the mode on asks for
// administrator rights once (UAC) to create the task and then records
// `admin_mode`; turning it off records that first and then deletes the task
// through a second prompt. Nothing is kept in memory between calls.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace hdb::elevation {

// Every schtasks call names the task by this (Vietnamese without diacritics).
inline constexpr std::string_view kTaskName = "Halvenor Deskbridge - quyen quan tri";
// The longest task command text that the task's action takes.
inline constexpr size_t kTaskCommandMax = 261;

inline constexpr std::string_view kCommandTooLong =
    "Đường dẫn cài đặt quá dài, không tạo được tác vụ.";
inline constexpr std::string_view kUacRefused =
    "Chưa bật: hộp hỏi quyền quản trị (UAC) bị từ chối hoặc đóng.";
inline constexpr std::string_view kTaskMissing = "Windows chưa tạo được tác vụ quyền quản trị.";
inline constexpr std::string_view kDeleteRefused =
    "Đã tắt. Tác vụ Windows chưa xoá được (bấm Không ở UAC); Deskbridge vẫn không dùng tới nó.";
// The task would hand administrator rights to whoever replaces the server
// program, so it is not created while ordinary accounts may change it.
inline constexpr std::string_view kInstallWritable =
    "Chưa bật: thư mục cài đặt Halvenor Deskbridge (hoặc tệp HalvenorDeskbridge-Server.exe) "
    "không được bảo vệ, tài khoản thường cũng sửa được, nên tác vụ quyền quản trị sẽ trao quyền "
    "đó cho bất kỳ phần mềm nào thay tệp này. Hãy cài Halvenor Deskbridge vào Program Files rồi "
    "bật lại.";

// A child that could not be started, or that passed its time limit, during
// an elevated run; what() is the Vietnamese text for the user.
class ElevationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The server executable with its arguments, as every AI client starts it.
std::vector<std::string> server_command();
// Empty when `home` is the default data folder (compared as Windows paths,
// letter case ignored), else "--home" and the folder without trailing
// separators (a drive's root as "X:\."), so that its closing double quote
// in the task's action is not read as an escaped one.
std::vector<std::string> home_arg_for(const std::string& home, const std::string& default_home);
// home_arg_for the data folder and the default one.
std::vector<std::string> home_arg();
// server_command, "--elevated-bridge", then home_arg.
std::vector<std::string> task_command();
// An argument as it goes into the task's action: in double quotes when it
// holds a space or is empty, else unchanged.
std::string quote_task_arg(std::string_view argument);
// The task's action: each element of `command` quoted, joined by spaces.
std::string task_command_text(const std::vector<std::string>& command);
// The account the task runs as: USERDOMAIN, "\", USERNAME, with no
// backslash at its start.
std::string task_user();
// The one argument string of "schtasks /Create" for the action text and the
// account (the action's double quotes escaped for schtasks' parser).
std::string create_task_arguments(std::string_view command_text, std::string_view user);
// The one argument string of "schtasks /Delete".
std::string delete_task_arguments();
// The PowerShell script that shows the UAC prompt and runs `program` with
// the whole `arguments` text, hidden, ending with its exit code (1223 when
// the prompt is refused or Start-Process fails).
std::string elevated_script(std::string_view program, std::string_view arguments);

// How the module reaches the system: schtasks by its system-folder path
// (never through the search path), and the check of the install folder.
// Tests put stand-ins here.
struct TaskServices {
    std::function<std::optional<std::string>()> schtasks_program;
    std::function<bool(const std::string& path)> writable_by_non_admins;
};
TaskServices& task_services();

// schtasks with these arguments, no window, output captured and unused, at
// most `timeout` seconds (killed then).
platform::RunResult run_schtasks(const std::vector<std::string>& arguments, double timeout = 20);
// Runs `program` (a full path) with `arguments` through the UAC prompt and
// waits for it: true when it ended with exit code 0. Throws ElevationError
// when PowerShell cannot be started or passes `timeout`.
bool run_elevated(std::string_view program, std::string_view arguments, double timeout = 120);

// The task is registered; false on every failure of schtasks.
bool task_exists();
// Administrator mode is on in the settings and its task exists. Starts no
// child process while the setting is off.
bool enabled();
// Turns administrator mode on: "" on success, else the reason for the user
// (settings unchanged). Blocks while the UAC prompt is open. Throws
// ElevationError, and settings::FileError when the settings cannot be saved.
std::string enable();
// Turns it off: the setting first, then the task is deleted through one
// prompt when it exists. "" on success, else the notice for the user.
std::string disable();

}  // namespace hdb::elevation
