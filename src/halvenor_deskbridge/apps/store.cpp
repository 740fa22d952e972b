// The Start list that Windows reports with AppIDs, kept for two minutes.
#include <memory>
#include <mutex>

#include "apps/catalogue.h"
#include "apps/powershell.h"
#include "platform/clock.h"
#include "text/trim.h"

namespace hdb::apps {

namespace {

constexpr double kStartAppsTimeout = 20.0;

struct StoreCache {
    double stored_at = 0;  // monotonic seconds
    std::vector<AppEntry> entries;
};

// Replaced as a whole under the lock; readers keep the list they took.
std::mutex cache_lock;
std::shared_ptr<const StoreCache> cache;

std::shared_ptr<const StoreCache> cached() {
    std::lock_guard guard(cache_lock);
    return cache;
}

void store(std::shared_ptr<const StoreCache> fresh) {
    std::lock_guard guard(cache_lock);
    cache = std::move(fresh);
}

std::vector<AppEntry> fresh_records(const std::vector<AppEntry>& entries) {
    std::vector<AppEntry> copies;
    copies.reserve(entries.size());
    for (const AppEntry& e : entries) {
        copies.emplace_back(e.name, e.target, e.source);
    }
    return copies;
}

}  // namespace

std::vector<AppEntry> parse_start_apps(std::string_view output) {
    std::vector<AppEntry> entries;
    for (const std::string& line : output_lines(output)) {
        const size_t tab = line.find('\t');
        std::string name = text::trim(std::string_view(line).substr(0, tab));
        std::string app_id = tab == std::string::npos
                                 ? std::string()
                                 : text::trim(std::string_view(line).substr(tab + 1));
        if (!name.empty() && !app_id.empty()) {
            entries.emplace_back(std::move(name), std::move(app_id), std::string(kSourceStore));
        }
    }
    return entries;
}

std::vector<AppEntry> win_store_apps_uncached() {
    const std::string command =
        std::string(kPowershellUtf8Output) + "Get-StartApps | % { $_.Name + \"`t\" + $_.AppID }";
    const platform::RunResult run = powershell_runner()(
        {"-NoProfile", "-NonInteractive", "-Command", command}, kStartAppsTimeout);
    if (!run.started || run.timed_out) {
        return {};
    }
    return parse_start_apps(run.out);
}

std::vector<AppEntry> win_store_apps() {
    if (const auto held = cached();
        held && platform::clock().monotonic() - held->stored_at < kStoreTtl) {
        return fresh_records(held->entries);
    }
    std::vector<AppEntry> entries = win_store_apps_uncached();
    if (!entries.empty()) {
        store(
            std::make_shared<const StoreCache>(StoreCache{platform::clock().monotonic(), entries}));
    }
    return fresh_records(entries);
}

void reset_store_cache() {
    store(nullptr);
}

}  // namespace hdb::apps
