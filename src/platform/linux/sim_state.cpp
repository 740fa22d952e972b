// The process-wide scene of the simulated desktop and its loading.
#include "sim_state.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "json/parse.h"
#include "platform/clock.h"
#include "sim/journal.h"

namespace hdb::sim {

namespace detail {

namespace {

struct SceneSlot {
    Scene scene;
    bool loaded = false;
};

SceneSlot& slot() {
    static SceneSlot s;
    return s;
}

void report(const std::string& message) {
    std::fprintf(stderr, "hdb sim: %s\n", message.c_str());
}

// Parses `text` into a fresh scene; the journal path a scene names takes
// effect only when the whole scene is sound.
bool parse_text(std::string_view text, const std::string& base_dir, Scene& out,
                std::string& error) {
    json::Value document;
    try {
        document = json::parse(text);
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return parse_scene(document, base_dir, out, error);
}

std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

void install(Scene&& fresh) {
    if (!fresh.journal_path.empty()) {
        set_journal_path(fresh.journal_path);
    }
    slot().scene = std::move(fresh);
    slot().loaded = true;
}

bool load_file_locked(const std::string& path, std::string* error) {
    std::string reason;
    Scene fresh;
    if (auto text = read_whole_file(path)) {
        if (parse_text(*text, folder_of(path), fresh, reason)) {
            install(std::move(fresh));
            return true;
        }
    } else {
        reason = "cannot read the file";
    }
    reason = "scene " + path + ": " + reason;
    report(reason);
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

}  // namespace

namespace {

// The windows of started programs whose time has come, in front, in the
// order they were started.
void show_due_windows(Scene& s) {
    const double now = platform::clock().monotonic();
    std::vector<SimWindow> due;
    std::erase_if(s.pending_windows, [&](PendingWindow& p) {
        if (p.due > now) {
            return false;
        }
        due.push_back(std::move(p.window));
        return true;
    });
    s.windows.insert(s.windows.begin(), std::make_move_iterator(due.begin()),
                     std::make_move_iterator(due.end()));
}

}  // namespace

std::mutex& scene_mutex() {
    static std::mutex m;
    return m;
}

Scene& locked_scene() {
    if (!slot().loaded) {
        slot().loaded = true;
        slot().scene = default_scene();
        if (const char* path = std::getenv("HDB_SIM_SCENE"); path != nullptr && *path != '\0') {
            load_file_locked(path, nullptr);
        }
    }
    Scene& s = slot().scene;
    if (!s.pending_windows.empty()) {
        show_due_windows(s);
    }
    return s;
}

Scene default_scene() {
    Scene s;
    platform::Monitor m;
    m.index = 1;
    m.bounds = {0, 0, 1920, 1080};
    m.work_area = {0, 0, 1920, 1040};
    m.primary = true;
    s.monitors.push_back(m);
    s.self_pid = static_cast<uint32_t>(getpid());
    return s;
}

SimWindow* find_window(Scene& scene, WindowHandle handle) {
    for (auto& w : scene.windows) {
        if (w.info.handle == handle && handle != 0) {
            return &w;
        }
    }
    return nullptr;
}

const SimWindow* find_window(const Scene& scene, WindowHandle handle) {
    return find_window(const_cast<Scene&>(scene), handle);
}

const SimProcess* find_process(const Scene& scene, uint32_t pid) {
    for (const auto& p : scene.processes) {
        if (p.pid == pid) {
            return &p;
        }
    }
    return nullptr;
}

Rect current_rect(const Scene& scene, const SimWindow& window) {
    switch (window.state) {
        case platform::WindowState::Minimized:
            // Where Windows parks minimised windows.
            return {-32000, -32000, -31840, -31972};
        case platform::WindowState::Maximized:
            if (const auto* m = monitor_of(scene, window.info.rect)) {
                return m->work_area;
            }
            return window.info.rect;
        case platform::WindowState::Normal:
        default:
            return window.info.rect;
    }
}

const platform::Monitor* monitor_of(const Scene& scene, const Rect& rect) {
    const platform::Monitor* best = nullptr;
    long best_area = 0;
    long best_distance = 0;
    for (const auto& m : scene.monitors) {
        const long w =
            std::max(0, std::min(rect.right, m.bounds.right) - std::max(rect.left, m.bounds.left));
        const long h =
            std::max(0, std::min(rect.bottom, m.bounds.bottom) - std::max(rect.top, m.bounds.top));
        const long dx = std::max({0, m.bounds.left - rect.right, rect.left - m.bounds.right});
        const long dy = std::max({0, m.bounds.top - rect.bottom, rect.top - m.bounds.bottom});
        const long distance = dx * dx + dy * dy;
        if (best == nullptr || w * h > best_area ||
            (w * h == 0 && best_area == 0 && distance < best_distance)) {
            best = &m;
            best_area = w * h;
            best_distance = distance;
        }
    }
    return best;
}

Rect desktop_bounds(const Scene& scene) {
    Rect all = scene.monitors.front().bounds;
    for (const auto& m : scene.monitors) {
        all = {std::min(all.left, m.bounds.left), std::min(all.top, m.bounds.top),
               std::max(all.right, m.bounds.right), std::max(all.bottom, m.bounds.bottom)};
    }
    return all;
}

bool same_ascii_text(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool on_screen(const SimWindow& window) {
    return window.info.visible && !window.info.cloaked &&
           window.state != platform::WindowState::Minimized;
}

}  // namespace detail

bool load_scene_text(std::string_view text, std::string* error, const std::string& base_dir) {
    std::lock_guard lock(detail::scene_mutex());
    Scene fresh;
    std::string reason;
    if (!detail::parse_text(text, base_dir, fresh, reason)) {
        detail::report("scene: " + reason);
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    }
    detail::install(std::move(fresh));
    return true;
}

bool load_scene_file(const std::string& path, std::string* error) {
    std::lock_guard lock(detail::scene_mutex());
    return detail::load_file_locked(path, error);
}

void reset_scene() {
    std::lock_guard lock(detail::scene_mutex());
    detail::slot().scene = detail::default_scene();
    detail::slot().loaded = true;
}

Scene scene() {
    return detail::with_scene([](Scene& s) { return s; });
}

void edit_scene(const std::function<void(Scene&)>& change) {
    detail::with_scene([&](Scene& s) { change(s); });
}

void add_process(const SimProcess& process) {
    detail::with_scene([&](Scene& s) { s.processes.push_back(process); });
    record("process_started",
           {{"pid", static_cast<int64_t>(process.pid)}, {"image", process.image_path}});
}

}  // namespace hdb::sim
