#pragma once
// The simulated desktop of the native build: one process-wide scene that the
// Linux back-end of the desktop interfaces (screen, input, clipboard,
// windows, processes, dialogs, power, shell, UI Automation, OCR) reads and
// changes. It is loaded on first use from the file named by HDB_SIM_SCENE
// (format in src/platform/linux/SCENE.md); without it the desktop is one
// empty 1920x1080 monitor. Tests load their own scene and edit it.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/ocr.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/uia.h"
#include "platform/window_system.h"

namespace hdb::sim {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::WindowHandle;

struct SimElement {
    platform::UiElement element;
    bool focused = false;
};

struct SimWindow {
    // What top_windows() reports, with `info.rect` the normal (restored)
    // outer rectangle; the reported one follows `state`.
    platform::WindowInfo info;
    platform::WindowState state = platform::WindowState::Normal;
    bool refuses_focus = false;  // bring_to_front fails (a foreground lock)
    std::optional<Size> min_size;
    std::optional<uint32_t> fill;  // 0xRRGGBB painted over its rectangle
    std::vector<SimElement> elements;
    std::optional<std::string> address_bar;
    // The window's entries in the shell's window list (File Explorer tabs).
    std::vector<platform::ShellTab> shell_tabs;
};

struct SimProcess {
    uint32_t pid = 0;
    uint32_t parent_pid = 0;
    std::string image_path;  // "" when it cannot be read
    std::string exe_name;    // the snapshot's file name
    double created = 1.7e9;  // epoch seconds
    bool elevated = false;
    bool running = true;
};

struct PaintedRect {
    Rect rect;
    uint32_t color = 0;  // 0xRRGGBB
};

struct ScreenPaint {
    uint32_t fill = 0xFFFFFF;     // every monitor's pixels before anything else
    platform::BgraImage picture;  // decoded PNG, drawn at picture_at
    Point picture_at;
    std::vector<PaintedRect> rects;
};

struct SimRegistryValue {
    platform::RegistryHive hive = platform::RegistryHive::CurrentUser;
    std::string key;
    std::string name;
    std::string value;
    bool expand = false;  // REG_EXPAND_SZ
};

struct SimOcr {
    bool available = true;
    std::string reason;  // when not available
    bool fails = false;  // recognition fails on every image
    std::vector<std::string> languages = {"en-US"};
    uint32_t max_dimension = 2600;
    std::vector<platform::OcrLine> lines;  // boxes in screen pixels
};

// A program that the launcher starts (platform/launch.h): a start of
// `target` (any case) the way `via` names ("explorer", "cmd", "shell"; ""
// for any way) shows `windows` in front, `after` seconds later on the
// platform clock, or fails. Starting anything else succeeds and shows
// nothing.
struct SimLaunch {
    std::string target;
    std::string via;
    bool fails = false;
    double after = 0;
    std::vector<SimWindow> windows;
};

// A window of a started program, shown once the monotonic clock reaches
// `due`.
struct PendingWindow {
    double due = 0;
    SimWindow window;
};

struct Scene {
    std::vector<platform::Monitor> monitors;
    std::vector<SimWindow> windows;  // front to back
    WindowHandle foreground = 0;
    Point cursor;
    ScreenPaint screen;
    bool capture_fails = false;
    Rect last_capture;  // what recognition maps its boxes from
    SimOcr ocr;
    bool uia_available = true;
    std::string uia_reason;
    std::vector<platform::ClipboardFormat> clipboard;
    uint32_t clipboard_sequence = 1;
    bool clipboard_busy = false;  // another program holds it open: every access fails
    std::vector<SimProcess> processes;
    bool snapshot_fails = false;
    uint32_t self_pid = 0;  // current_pid(); the real pid unless the scene names one
    bool self_elevated = false;
    // current_elevation_type(); 0: 2 when elevated, else 1.
    int self_elevation_type = 0;
    std::vector<SimRegistryValue> registry;
    platform::ShellFolders folders;
    std::deque<int> dialog_answers;  // next answers; none left means time-out
    int dpi = 96;
    int dpi_awareness_requests = 0;
    // Input events still accepted before the system refuses input; none
    // means unlimited. Input is also refused while an elevated process owns
    // the foreground window and this process is not elevated.
    std::optional<uint64_t> input_budget;
    uint32_t execution_state = 0;
    std::string journal_path;  // "journal" of the scene file; applied when loaded
    std::vector<SimLaunch> launches;
    // What the command search finds: name (any case) to program path.
    std::vector<std::pair<std::string, std::string>> commands;
    std::vector<PendingWindow> pending_windows;
};

// Replaces the scene with one parsed from JSON text. On failure the scene is
// left as it was, the reason goes to *error (and to stderr) and false is
// returned. `base_dir` resolves relative PNG paths.
bool load_scene_text(std::string_view text, std::string* error = nullptr,
                     const std::string& base_dir = ".");
bool load_scene_file(const std::string& path, std::string* error = nullptr);

// The default scene: one 1920x1080 monitor, no windows.
void reset_scene();

// A copy of the scene as it is now.
Scene scene();

// Changes the scene under its lock (do not call the platform interfaces from
// inside `change`).
void edit_scene(const std::function<void(Scene&)>& change);

// Starts a simulated process: adds it to the scene and journals
// "process_started".
void add_process(const SimProcess& process);

}  // namespace hdb::sim
