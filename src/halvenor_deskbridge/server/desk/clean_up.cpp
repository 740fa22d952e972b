#include "desk/clean_up.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "gate/guard.h"
#include "platform/clock.h"
#include "text/trim.h"

namespace hdb::server {

namespace {

constexpr std::string_view kDefaultKinds[] = {"temp", "recycle_bin", "browser_cache"};

struct Measured {
    double at = 0;  // wall-clock seconds
    int64_t bytes = 0;
};

struct ScanCache {
    std::mutex lock;
    std::map<std::string, Measured, std::less<>> sizes;
};

ScanCache& scan_cache() {
    static ScanCache cache;
    return cache;
}

// "label: size; label: size" in the order of the figures.
std::string detail(const maintenance::Figures& figures) {
    std::vector<std::string> parts;
    for (const auto& [kind, bytes] : figures) {
        parts.push_back(std::string(maintenance::kind_label(kind)) + ": " +
                        maintenance::human(bytes));
    }
    return text::join(parts, "; ");
}

int64_t sum(const maintenance::Figures& figures) {
    int64_t total = 0;
    for (const auto& [kind, bytes] : figures) {
        total += bytes;
    }
    return total;
}

// A name as the refusal shows it: between single quotes, with the quote, the
// backslash and control characters escaped, so the list reads unambiguously.
std::string quoted(const std::string& name) {
    std::string out = "'";
    for (const char c : name) {
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += '?';
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::vector<std::string> kinds_asked(const std::vector<std::string>& what) {
    std::vector<std::string> kinds;
    if (what.empty()) {
        kinds.assign(std::begin(kDefaultKinds), std::end(kDefaultKinds));
    }
    for (const std::string& kind : what) {
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            kinds.push_back(kind);
        }
    }
    std::vector<std::string> unknown;
    for (const std::string& kind : kinds) {
        if (maintenance::kind_label(kind).empty()) {
            unknown.push_back(quoted(kind));
        }
    }
    if (!unknown.empty()) {
        std::vector<std::string> valid;
        for (const auto& [key, label] : maintenance::kKinds) {
            valid.emplace_back(key);
        }
        throw ToolError("Không có loại dọn dẹp [" + text::join(unknown, ", ") +
                        "]. Dùng được: " + text::join(valid, ", ") + ".");
    }
    return kinds;
}

}  // namespace

maintenance::Figures scan_cached(const std::vector<std::string>& kinds) {
    ScanCache& cache = scan_cache();
    std::vector<std::string> need;
    {
        const std::lock_guard hold(cache.lock);
        const double now = platform::clock().wall();
        for (const std::string& kind : kinds) {
            const auto found = cache.sizes.find(kind);
            const double at = found == cache.sizes.end() ? 0 : found->second.at;
            if (now - at > kScanCacheAge) {
                need.push_back(kind);
            }
        }
    }
    // Measuring may take a while (the Recycle Bin asks PowerShell): not
    // under the lock.
    const maintenance::Figures measured =
        need.empty() ? maintenance::Figures{} : maintenance::scan(need);
    const std::lock_guard hold(cache.lock);
    const double stored_at = platform::clock().wall();
    for (const auto& [kind, bytes] : measured) {
        cache.sizes[kind] = {stored_at, bytes};
    }
    maintenance::Figures sizes;
    for (const std::string& kind : kinds) {
        sizes.emplace_back(kind, cache.sizes[kind].bytes);
    }
    return sizes;
}

void forget_scan_cache() {
    ScanCache& cache = scan_cache();
    const std::lock_guard hold(cache.lock);
    cache.sizes.clear();
}

std::string clean_up(const std::vector<std::string>& what, bool scan_only) {
    const std::vector<std::string> kinds = kinds_asked(what);
    const maintenance::Figures sizes = scan_cached(kinds);
    const int64_t total = sum(sizes);
    const std::string shown = maintenance::human(total) + " (" + detail(sizes) + ")";
    if (scan_only) {
        return "Dọn được khoảng " + shown + ".";
    }
    if (total == 0) {
        return "Không có gì để dọn (" + detail(sizes) + ").";
    }
    guard("clean_up", "Dọn dẹp máy, giải phóng khoảng " + shown, {.deletes = true});
    forget_scan_cache();
    const maintenance::Figures freed = maintenance::clean(kinds);
    const int64_t got = sum(freed);
    std::string result =
        "Đã dọn xong, giải phóng " + maintenance::human(got) + " (" + detail(freed) + ").";
    if (static_cast<double>(got) < 0.9 * static_cast<double>(total)) {
        result += " Một số tệp đang được phần mềm dùng (ví dụ trình duyệt đang mở) nên để lại.";
    }
    return result;
}

const Action& actions::clean_up() {
    static const Action action{
        .name = "clean_up",
        .params = {optional("what", Type::or_null(Type::list_of(Type::text())), nullptr),
                   optional("scan_only", Type::boolean(), false)},
        .run =
            [](const Args& a) {
                return text_result(server::clean_up(a.texts("what"), a.boolean("scan_only")));
            },
        .gate = Gate::StopFirst,
    };
    return action;
}

}  // namespace hdb::server
