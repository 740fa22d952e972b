#include "settings/markers.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "decimal.h"
#include "json/parse.h"
#include "json/write.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "settings/home.h"

namespace hdb::settings {

namespace {

// A process created this long after the marker's time cannot be the server
// that wrote it (allows for the clock being corrected a little meanwhile).
constexpr double kStartSlackSeconds = 2.0;

// Clean-ups still to run when the process exits normally.
class ExitHooks {
  public:
    static ExitHooks& instance() {
        static ExitHooks* hooks = [] {
            auto* h = new ExitHooks;  // outlives static destruction
            std::atexit([] { ExitHooks::instance().run(); });
            return h;
        }();
        return *hooks;
    }
    void add(std::function<void()> hook) {
        const std::lock_guard lock(mutex_);
        hooks_.push_back(std::move(hook));
    }

  private:
    void run() {
        std::vector<std::function<void()>> hooks;
        {
            const std::lock_guard lock(mutex_);
            hooks.swap(hooks_);
        }
        for (auto& hook : hooks) {
            hook();
        }
    }
    std::mutex mutex_;
    std::vector<std::function<void()>> hooks_;
};

std::optional<json::Value> read_marker(const std::string& path) {
    const platform::ReadResult read = platform::read_file(path);
    if (read.status != platform::ReadStatus::Ok) {
        return std::nullopt;
    }
    try {
        json::Value value = json::parse(read.bytes);
        if (value.is_object()) {
            return value;
        }
    } catch (const json::ParseError&) {
        // Half-written or damaged: no marker.
    }
    return std::nullopt;
}

std::optional<int64_t> as_integer(const json::Value& v) {
    switch (v.kind()) {
        case json::Kind::Int:
            return v.as_int();
        case json::Kind::Bool:
            return v.as_bool() ? 1 : 0;
        case json::Kind::Float: {
            const double d = std::trunc(v.as_float());
            if (!std::isfinite(d) || std::fabs(d) > 9.0e18) {
                return std::nullopt;
            }
            return static_cast<int64_t>(d);
        }
        case json::Kind::String:
            return parse_decimal<int64_t>(v.as_string());
        default:
            return std::nullopt;
    }
}

std::optional<double> as_real(const json::Value& v) {
    switch (v.kind()) {
        case json::Kind::Int:
            return static_cast<double>(v.as_int());
        case json::Kind::BigInt:
            return std::strtod(v.as_big_int().digits.c_str(), nullptr);
        case json::Kind::Float:
            return v.as_float();
        case json::Kind::Bool:
            return v.as_bool() ? 1.0 : 0.0;
        case json::Kind::String:
            return parse_decimal<double>(v.as_string());
        default:
            return std::nullopt;
    }
}

// Alive, and not a later process that was given the same id.
bool same_server_alive(int64_t pid, double started) {
    if (!pid_alive(pid)) {
        return false;
    }
    const auto created = platform::process_creation_time(static_cast<uint32_t>(pid));
    return !created || *created <= started + kStartSlackSeconds;
}

}  // namespace

bool pid_alive(int64_t pid) {
    if (pid <= 0 || pid > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    return platform::process_running(static_cast<uint32_t>(pid));
}

std::function<void()> mark_server_running(std::string_view client) {
    ensure_home();
    const std::string path = alive_file(client);
    const int64_t pid = platform::current_pid();
    json::Object marker;
    marker.set("pid", pid);
    marker.set("started", platform::clock().wall());
    if (!platform::replace_file(path, json::write_line(marker))) {
        return [] {};
    }
    auto clear = [key = std::string(client)] { clear_server_running(key); };
    ExitHooks::instance().add(clear);
    return clear;
}

void clear_server_running(std::string_view client) {
    const std::string path = alive_file(client);
    const auto marker = read_marker(path);
    const json::Value* owner = marker ? marker->get("pid") : nullptr;
    if (owner != nullptr && *owner == json::Value(platform::current_pid())) {
        platform::remove_file(path);
    }
}

std::optional<double> server_started(std::string_view client) {
    const auto marker = read_marker(alive_file(client));
    if (!marker) {
        return std::nullopt;
    }
    const json::Value* pid_value = marker->get("pid");
    const auto pid = pid_value != nullptr ? as_integer(*pid_value) : std::optional<int64_t>(0);
    const json::Value* started_value = marker->get("started");
    const auto started = started_value != nullptr ? as_real(*started_value) : std::nullopt;
    if (!pid || !started || !same_server_alive(*pid, *started)) {
        return std::nullopt;
    }
    return started;
}

}  // namespace hdb::settings
