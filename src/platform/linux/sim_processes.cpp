// Process queries answered from the scene's process list.
#include "platform/processes.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

template <class Read, class Result>
Result read_process(uint32_t pid, Read read, Result none) {
    return sim::detail::with_scene([&](sim::Scene& s) {
        const auto* p = sim::detail::find_process(s, pid);
        return p != nullptr ? read(*p) : none;
    });
}

}  // namespace

std::optional<std::vector<ProcessEntry>> process_snapshot() {
    return sim::detail::with_scene([](sim::Scene& s) -> std::optional<std::vector<ProcessEntry>> {
        if (s.snapshot_fails) {
            return std::nullopt;
        }
        std::vector<ProcessEntry> list;
        for (const auto& p : s.processes) {
            if (p.running) {
                list.push_back({p.pid, p.parent_pid, p.exe_name});
            }
        }
        return list;
    });
}

std::string process_image_path(uint32_t pid) {
    return read_process(
        pid, [](const sim::SimProcess& p) { return p.running ? p.image_path : std::string(); },
        std::string());
}

std::optional<double> process_creation_time(uint32_t pid) {
    return read_process(
        pid, [](const sim::SimProcess& p) { return std::optional(p.created); },
        std::optional<double>());
}

bool process_running(uint32_t pid) {
    return read_process(
        pid, [](const sim::SimProcess& p) { return p.running; }, false);
}

std::optional<bool> process_elevated(uint32_t pid) {
    return read_process(
        pid, [](const sim::SimProcess& p) { return std::optional(p.elevated); },
        std::optional<bool>());
}

bool current_process_elevated() {
    return sim::detail::with_scene([](sim::Scene& s) { return s.self_elevated; });
}

int current_elevation_type() {
    return sim::detail::with_scene([](sim::Scene& s) {
        return s.self_elevation_type != 0 ? s.self_elevation_type : (s.self_elevated ? 2 : 1);
    });
}

uint32_t current_pid() {
    return sim::detail::with_scene([](sim::Scene& s) { return s.self_pid; });
}

}  // namespace hdb::platform
