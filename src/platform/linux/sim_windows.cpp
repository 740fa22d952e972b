// Windows of the simulated desktop. Moves, restores and activations change
// the scene and are journaled; a window with a minimum size does not become
// smaller than it.
#include <algorithm>
#include <mutex>

#include "platform/window_system.h"
#include "sim/journal.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

using sim::detail::find_window;
using sim::detail::with_scene;

// Windows' smallest tracking size of a captioned window (SM_CXMINTRACK,
// SM_CYMINTRACK at 96 DPI).
constexpr Size kSystemMinTrack{136, 39};

json::Value handle_value(WindowHandle h) {
    return static_cast<int64_t>(h);
}

json::Value rect_value(const Rect& r) {
    return json::Array{r.left, r.top, r.right, r.bottom};
}

template <class Read>
auto read_window(WindowHandle h, Read read,
                 decltype(read(std::declval<const sim::SimWindow&>(),
                               std::declval<const sim::Scene&>())) none) {
    return with_scene([&](sim::Scene& s) {
        const auto* w = find_window(s, h);
        return w != nullptr ? read(*w, s) : none;
    });
}

}  // namespace

std::vector<WindowInfo> top_windows() {
    return with_scene([](sim::Scene& s) {
        std::vector<WindowInfo> list;
        for (const auto& w : s.windows) {
            WindowInfo info = w.info;
            info.rect = sim::detail::current_rect(s, w);
            list.push_back(std::move(info));
        }
        return list;
    });
}

WindowHandle foreground_window() {
    return with_scene([](sim::Scene& s) { return s.foreground; });
}

WindowHandle window_from_point(Point p) {
    return with_scene([&](sim::Scene& s) -> WindowHandle {
        for (const auto& w : s.windows) {
            if (sim::detail::on_screen(w) && sim::detail::current_rect(s, w).contains(p)) {
                return w.info.handle;
            }
        }
        return 0;
    });
}

WindowHandle root_window(WindowHandle window) {
    // The scene holds top-level windows only, so each is its own root.
    return window_exists(window) ? window : 0;
}

bool window_exists(WindowHandle window) {
    return read_window(
        window, [](const sim::SimWindow&, const sim::Scene&) { return true; }, false);
}

std::string window_title(WindowHandle window) {
    return read_window(
        window, [](const sim::SimWindow& w, const sim::Scene&) { return w.info.title; },
        std::string());
}

std::string window_class(WindowHandle window) {
    return read_window(
        window, [](const sim::SimWindow& w, const sim::Scene&) { return w.info.class_name; },
        std::string());
}

std::optional<Rect> window_rect(WindowHandle window) {
    return read_window(
        window,
        [](const sim::SimWindow& w, const sim::Scene& s) {
            return std::optional(sim::detail::current_rect(s, w));
        },
        std::optional<Rect>());
}

uint32_t window_pid(WindowHandle window) {
    return read_window(
        window, [](const sim::SimWindow& w, const sim::Scene&) { return w.info.pid; }, uint32_t{0});
}

bool window_cloaked(WindowHandle window) {
    return read_window(
        window, [](const sim::SimWindow& w, const sim::Scene&) { return w.info.cloaked; }, false);
}

WindowState window_state(WindowHandle window) {
    return read_window(
        window, [](const sim::SimWindow& w, const sim::Scene&) { return w.state; },
        WindowState::Normal);
}

bool restore_window(WindowHandle window) {
    const bool found = with_scene([&](sim::Scene& s) {
        auto* w = find_window(s, window);
        if (w != nullptr) {
            w->state = WindowState::Normal;
        }
        return w != nullptr;
    });
    if (found) {
        sim::record("window_restore", {{"window", handle_value(window)}});
    }
    return found;
}

bool bring_to_front(WindowHandle window) {
    const auto outcome = with_scene([&](sim::Scene& s) -> std::optional<bool> {
        auto* w = find_window(s, window);
        if (w == nullptr) {
            return std::nullopt;
        }
        if (w->refuses_focus) {
            return false;
        }
        if (w->state == WindowState::Minimized) {
            w->state = WindowState::Normal;
        }
        std::stable_partition(s.windows.begin(), s.windows.end(),
                              [&](const sim::SimWindow& x) { return x.info.handle == window; });
        s.foreground = window;
        return true;
    });
    if (outcome) {
        sim::record("activate", {{"window", handle_value(window)}, {"ok", *outcome}});
    }
    return outcome.value_or(false);
}

bool set_window_rect(WindowHandle window, const Rect& rect) {
    const auto result = with_scene([&](sim::Scene& s) -> std::optional<Rect> {
        auto* w = find_window(s, window);
        if (w == nullptr) {
            return std::nullopt;
        }
        const Size least = w->min_size.value_or(kSystemMinTrack);
        w->info.rect = {rect.left, rect.top, rect.left + std::max(rect.width(), least.width),
                        rect.top + std::max(rect.height(), least.height)};
        return w->info.rect;
    });
    if (result) {
        sim::record("window_rect", {{"window", handle_value(window)},
                                    {"requested", rect_value(rect)},
                                    {"rect", rect_value(*result)}});
    }
    return result.has_value();
}

std::optional<Size> min_track_size(WindowHandle window) {
    return read_window(
        window,
        [](const sim::SimWindow& w, const sim::Scene&) {
            return std::optional(w.min_size.value_or(kSystemMinTrack));
        },
        std::optional<Size>());
}

void make_process_dpi_aware() {
    static std::once_flag once;
    std::call_once(once, [] { with_scene([](sim::Scene& s) { ++s.dpi_awareness_requests; }); });
}

int system_dpi() {
    return with_scene([](sim::Scene& s) { return s.dpi; });
}

std::optional<Monitor> window_monitor(WindowHandle window) {
    return read_window(
        window,
        [](const sim::SimWindow& w, const sim::Scene& s) -> std::optional<Monitor> {
            const auto* m = sim::detail::monitor_of(s, w.info.rect);
            return m != nullptr ? std::optional(*m) : std::nullopt;
        },
        std::optional<Monitor>());
}

}  // namespace hdb::platform
