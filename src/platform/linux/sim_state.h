#pragma once
// Inside the simulated desktop: the scene's lock and the helpers that the
// back-end files share. Not for tests; they use sim/scene.h.
#include <mutex>
#include <string>
#include <string_view>

#include "json/value.h"
#include "sim/scene.h"

namespace hdb::sim::detail {

std::mutex& scene_mutex();
// The scene; loads it from HDB_SIM_SCENE on the first call. Hold scene_mutex().
Scene& locked_scene();

// Runs `use` on the scene under its lock and returns what it returns.
template <class Use>
auto with_scene(Use&& use) {
    std::lock_guard lock(scene_mutex());
    return use(locked_scene());
}

Scene default_scene();
// Fills `out` from a parsed scene document; false with `error` naming the
// faulty member.
bool parse_scene(const json::Value& document, const std::string& base_dir, Scene& out,
                 std::string& error);
bool decode_png(const std::string& path, platform::BgraImage& out, std::string& error);

SimWindow* find_window(Scene& scene, WindowHandle handle);
const SimWindow* find_window(const Scene& scene, WindowHandle handle);
const SimProcess* find_process(const Scene& scene, uint32_t pid);
// The rectangle the window has now: the minimised parking place, the work
// area of its monitor when maximised, else its normal rectangle.
Rect current_rect(const Scene& scene, const SimWindow& window);
// The monitor that holds most of `rect`, else the nearest one.
const platform::Monitor* monitor_of(const Scene& scene, const Rect& rect);
// Clipboard text as Windows holds it: CF_UNICODETEXT, NUL-terminated UTF-16LE.
platform::ClipboardFormat clipboard_text_format(std::string_view text);

// Equal texts, ASCII letters compared without regard to case (registry
// names, language tags, command names).
bool same_ascii_text(std::string_view a, std::string_view b);

// The rectangle around all monitors.
Rect desktop_bounds(const Scene& scene);
// Shown on screen: visible, not minimised, not cloaked.
bool on_screen(const SimWindow& window);

}  // namespace hdb::sim::detail
