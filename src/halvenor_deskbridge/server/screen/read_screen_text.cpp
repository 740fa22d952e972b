// The read_screen_text action and its change report.
#include "screen/read_screen_text.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "core/action_log.h"
#include "gate/gate.h"
#include "ocr/recognize.h"
#include "platform/clock.h"
#include "screen/reading.h"
#include "text/rounding.h"
#include "uia/similar.h"

namespace hdb::server {
namespace {

constexpr size_t kRowLimit = 400;
constexpr double kCaptionBand = 40;
constexpr size_t kGoneLimit = 40;

int64_t rounded(double v) {
    return text::round_half_even(v).value_or(0);
}

const std::set<std::string>& chrome() {
    static const std::set<std::string> names{
        "close", "minimize", "maximize", "restore",   "restore down",
        "dong",  "thu nho",  "phong to", "khoi phuc", "khoi phuc xuong"};
    return names;
}

// The previous read: kept whole under one lock from its reading to its
// replacement, so two overlapping reads never interleave their updates.
struct LastRead {
    std::mutex mutex;
    bool present = false;
    ViewKey key;
    std::vector<Item> items;
    double time = 0;
};

LastRead& last_read() {
    static LastRead store;
    return store;
}

std::atomic<bool> vi_shown{false};

std::string lines_text(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) {
        out += "\n" + r;
    }
    return out;
}

}  // namespace

std::string row_text(const std::string& text, double cx, double cy) {
    return "\"" + text + "\" (" + std::to_string(rounded(cx)) + ", " + std::to_string(rounded(cy)) +
           ")";
}

std::vector<ocr::Line> drop_chrome(const std::vector<ocr::Line>& lines) {
    std::vector<ocr::Line> kept;
    std::set<std::tuple<std::string, int64_t, int64_t>> seen;
    for (const auto& ln : lines) {
        if (ln.cy() <= kCaptionBand && chrome().count(uia::label_key(ln.text))) {
            continue;
        }
        if (seen.insert({ln.text, rounded(ln.cx()), rounded(ln.cy())}).second) {
            kept.push_back(ln);
        }
    }
    return kept;
}

std::optional<std::string> changed_rows(const ViewKey& key, const std::vector<std::string>& rows,
                                        const std::vector<Item>& items) {
    auto& store = last_read();
    std::lock_guard lock(store.mutex);
    const double now = platform::clock().wall();
    const bool comparable = store.present && store.key == key;
    const double age = store.present ? now - store.time : 0;
    auto replace = [&](std::vector<Item> with) {
        store.present = true;
        store.key = key;
        store.items = std::move(with);
        store.time = now;
    };
    if (!comparable || age > kReadDiffMaxAge || rows.size() < kReadDiffMinRows) {
        replace(items);
        return std::nullopt;
    }
    const std::vector<Item> prev = store.items;
    std::map<std::string, std::vector<size_t>> pool;  // stored indexes by text, stored order
    for (size_t i = 0; i < prev.size(); ++i) {
        pool[std::get<0>(prev[i])].push_back(i);
    }
    std::vector<bool> seen_again(prev.size(), false);
    std::vector<std::string> fresh;
    std::vector<Item> recorded;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& [t, x, y] = items[i];
        auto& candidates = pool[t];
        auto fit = candidates.begin();
        for (; fit != candidates.end(); ++fit) {
            const auto& [pt, px, py] = prev[*fit];
            if (std::abs(px - x) <= kReadDiffJitterX && std::abs(py - y) <= kReadDiffJitter) {
                break;
            }
        }
        if (fit == candidates.end()) {
            fresh.push_back(rows[i]);
            recorded.push_back(items[i]);
        } else {
            seen_again[*fit] = true;
            recorded.push_back(prev[*fit]);
            candidates.erase(fit);
        }
    }
    std::vector<std::string> gone;
    for (size_t i = 0; i < prev.size(); ++i) {
        if (!seen_again[i]) {
            gone.push_back(
                row_text(std::get<0>(prev[i]), std::get<1>(prev[i]), std::get<2>(prev[i])));
        }
    }
    if (fresh.size() + gone.size() > rows.size() / 2) {
        replace(items);
        return std::nullopt;
    }
    replace(std::move(recorded));
    const size_t same = rows.size() - fresh.size();
    const std::string ago = std::to_string(rounded(age)) + " giây trước";
    if (fresh.empty() && gone.empty()) {
        return "\nKHÔNG ĐỔI so với lần đọc chữ " + ago + " (" + std::to_string(same) +
               " dòng, toạ độ giữ nguyên). Nếu không còn thấy lần đọc đó thì gọi lại với full: "
               "true.";
    }
    std::string out = "\nCHỈ GỬI PHẦN ĐỔI so với lần đọc chữ " + ago + ": " + std::to_string(same) +
                      " dòng khác giữ nguyên chữ và toạ độ (nếu không còn thấy lần đọc đó thì "
                      "gọi lại với full: true).";
    if (!fresh.empty()) {
        out += "\nMới:" + lines_text(fresh);
    }
    if (!gone.empty()) {
        const size_t listed = std::min(gone.size(), kGoneLimit);
        out += "\nĐã mất:" + lines_text({gone.begin(), gone.begin() + static_cast<long>(listed)});
        if (gone.size() > kGoneLimit) {
            out += "\n... và " + std::to_string(gone.size() - kGoneLimit) + " dòng nữa.";
        }
    }
    return out;
}

std::string vi_hint() {
    if (vi_shown.exchange(true)) {
        return "";
    }
    if (ocr::windows_has_vietnamese() == std::optional<bool>(false)) {
        return " LƯU Ý: Windows máy này chưa có gói đọc chữ Tiếng Việt nên chữ có dấu trong ảnh "
               "có thể sai dấu (tên menu / nút / ô vẫn đúng nếu phần mềm khai báo). Báo người "
               "dùng bấm 'Kiểm tra ngay' trong Halvenor Deskbridge để cài gói này. Cần chữ chính "
               "xác thì dùng copy_text.";
    }
    return "";
}

void reset_reads() {
    auto& store = last_read();
    std::lock_guard lock(store.mutex);
    store.present = false;
    store.items.clear();
    vi_shown = false;
}

std::string read_screen_text(const std::string& region, int64_t monitor,
                             const std::string& contains, bool full) {
    Reading r = ocr_view(region, monitor);
    log_action("read_screen_text",
               {{"description", json::Value("Đọc chữ trên " + r.label + " (" +
                                            std::to_string(r.lines.size()) + " dòng)")}});
    std::vector<ocr::Line> lines = std::move(r.lines);
    const bool filtered = !contains.empty();
    if (filtered) {
        const std::string q = uia::label_key(contains);
        const size_t total = lines.size();
        std::erase_if(lines, [&](const ocr::Line& ln) {
            return uia::label_key(ln.text).find(q) == std::string::npos;
        });
        if (lines.empty()) {
            return "Không có dòng nào chứa \"" + contains + "\" trên " + r.label + " (đọc được " +
                   std::to_string(total) + " dòng).";
        }
    } else if (lines.empty()) {
        std::lock_guard lock(last_read().mutex);
        last_read().present = false;
        last_read().items.clear();
        return "Không thấy chữ nào trên " + r.label + ". Hãy dùng screenshot để xem.";
    } else {
        lines = drop_chrome(lines);
    }
    const size_t shown = std::min(lines.size(), kRowLimit);
    std::vector<std::string> rows;
    std::vector<Item> items;
    for (size_t i = 0; i < shown; ++i) {
        rows.push_back(row_text(lines[i].text, lines[i].cx(), lines[i].cy()));
        items.emplace_back(lines[i].text, lines[i].cx(), lines[i].cy());
    }
    const std::string more =
        lines.size() > kRowLimit
            ? "\n... và " + std::to_string(lines.size() - kRowLimit) + " dòng nữa."
            : "";
    const std::string head = "Chữ trên " + r.label + ", vùng " + std::to_string(r.img_w) + "x" +
                             std::to_string(r.img_h) + "." + cursor_info(r.view) + vi_hint();
    if (!filtered) {
        const auto diff = changed_rows(view_key(r.view, r.label, r.img_w, r.img_h), rows, items);
        if (diff && !full) {
            return head + *diff + more;
        }
    }
    return head + "\n" + [&] {
        std::string joined;
        for (size_t i = 0; i < rows.size(); ++i) {
            joined += (i ? "\n" : "") + rows[i];
        }
        return joined;
    }() + more;
}

const Action& actions::read_screen_text() {
    static const Action action{
        .name = "read_screen_text",
        .params = {optional("region", Type::choice({"window", "screen"}), "window"),
                   optional("monitor", Type::integer(), 1), optional("contains", Type::text(), ""),
                   optional("full", Type::boolean(), false)},
        .run =
            [](const Args& a) {
                return text_result(server::read_screen_text(a.text("region"), a.integer("monitor"),
                                                            a.text("contains"), a.boolean("full")));
            },
    };
    return action;
}

}  // namespace hdb::server
