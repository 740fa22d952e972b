#include "procs/procs.h"

#include <algorithm>

#include "platform/clock.h"
#include "text/regex.h"
#include "text/trim.h"

namespace hdb::procs {

namespace {

// Codex, codex.exe and CODEX.EXE all name the same program.
std::string program_key(std::string_view name) {
    std::string key = text::to_lower(name);
    if (key.ends_with(".exe")) {
        key.resize(key.size() - 4);
    }
    return key;
}

}  // namespace

std::vector<platform::ProcessEntry> windows_processes() {
    auto snapshot = platform::process_snapshot();
    if (!snapshot) {
        throw SnapshotError();
    }
    return std::move(*snapshot);
}

std::string windows_image_path(uint32_t pid) {
    return platform::process_image_path(pid);
}

std::optional<uint32_t> find(const std::vector<std::string>& names,
                             std::optional<std::string_view> path_regex) {
    std::vector<std::string> wanted;
    for (const auto& name : names) {
        wanted.push_back(program_key(name));
    }
    std::optional<text::Regex> pattern;
    if (path_regex && !path_regex->empty()) {
        pattern = text::Regex::compile(*path_regex, text::Flags::IgnoreCase);
    }
    for (const auto& entry : windows_processes()) {
        const std::string key = program_key(entry.exe_name);
        if (std::find(wanted.begin(), wanted.end(), key) == wanted.end()) {
            continue;
        }
        if (!pattern || pattern->search(windows_image_path(entry.pid))) {
            return entry.pid;
        }
    }
    return std::nullopt;
}

std::optional<double> age(uint32_t pid) {
    const auto created = platform::process_creation_time(pid);
    if (!created) {
        return std::nullopt;
    }
    return std::max(0.0, platform::clock().wall() - *created);
}

}  // namespace hdb::procs
