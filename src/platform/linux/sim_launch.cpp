// Starting programs on the simulated desktop: each start is journaled as
// "launch"; a start the scene lists shows its windows in due time or fails.
// The command search answers from the scene's "commands".
#include <algorithm>
#include <cctype>

#include "platform/clock.h"
#include "platform/launch.h"
#include "sim/journal.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

std::string_view way_name(LaunchWay way) {
    switch (way) {
        case LaunchWay::Explorer:
            return "explorer";
        case LaunchWay::CommandStart:
            return "cmd";
        case LaunchWay::ShellOpen:
        default:
            return "shell";
    }
}

}  // namespace

LaunchResult launch(LaunchWay way, const std::string& target,
                    const std::string& working_directory) {
    const std::string_view via = way_name(way);
    sim::record("launch",
                {{"way", std::string(via)}, {"target", target}, {"directory", working_directory}});
    if (way == LaunchWay::CommandStart && !is_safe_start_target(target)) {
        return {false, "The filename, directory name, or volume label syntax is incorrect."};
    }
    const double now = clock().monotonic();
    return sim::detail::with_scene([&](sim::Scene& s) -> LaunchResult {
        for (const sim::SimLaunch& known : s.launches) {
            if (!sim::detail::same_ascii_text(known.target, target) ||
                (!known.via.empty() && known.via != via)) {
                continue;
            }
            if (known.fails) {
                return {false, "The system cannot find the file specified."};
            }
            for (const sim::SimWindow& w : known.windows) {
                s.pending_windows.push_back({now + known.after, w});
            }
            break;
        }
        return {true, ""};
    });
}

std::optional<std::string> find_command(std::string_view name) {
    return sim::detail::with_scene([&](sim::Scene& s) -> std::optional<std::string> {
        for (const auto& [command, path] : s.commands) {
            if (sim::detail::same_ascii_text(command, name)) {
                return path;
            }
        }
        return std::nullopt;
    });
}

}  // namespace hdb::platform
