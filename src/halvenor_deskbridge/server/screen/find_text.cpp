// click_text, wait_for_text and wait.
#include "server/find_text.h"

#include <algorithm>
#include <cstdio>

#include "inputs/mouse.h"
#include "platform/clock.h"
#include "server/action_log.h"
#include "server/gate.h"
#include "server/reading.h"
#include "server/view.h"
#include "text/ratio.h"
#include "text/rounding.h"
#include "text/trim.h"
#include "text/utf.h"
#include "uia/readers.h"
#include "uia/vocabulary.h"

namespace hdb::server {
namespace {

constexpr double CLICK_RETRY_WINDOW = 2.0;
constexpr double READ_PAUSE = 0.4;
constexpr double TARGET_LOOKUP_LIMIT = 0.8;
constexpr size_t CLOSE_MATCH_COUNT = 8;
constexpr double CLOSE_MATCH_CUTOFF = 0.4;

double now() {
    return platform::clock().wall();
}

int64_t rounded(double v) {
    return text::round_half_even(v).value_or(0);
}

// Six significant digits, no trailing zeros: 30, 2.5, 0.25.
std::string general_number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

struct Match {
    std::pair<double, double> point;
    std::string text;
    bool exact;
};

// The control type under the point when the name might be a delete command
// (the broad test): only a command that answers settles the broad form.
std::optional<int> delete_control_type(const std::string& found, platform::Point at) {
    if (!_is_delete_name(found, 0)) {
        return std::nullopt;
    }
    const int ctype = uia::target_at(at.x, at.y, TARGET_LOOKUP_LIMIT).second;
    // Anything else (a text label lying over the button, nothing found) is
    // judged by the strict rule alone, never waved through.
    return uia::CLICKABLE_TYPES.count(ctype) ? std::optional<int>(ctype) : std::nullopt;
}

GuardFlags delete_flag(bool deletes) {
    GuardFlags flags;
    flags.deletes = deletes;
    return flags;
}

}  // namespace

std::pair<double, double> _text_point(const ocr::Line& ln, const std::string& target) {
    const size_t m = text::split_whitespace(target).size();
    std::vector<std::string> keys;
    for (const auto& w : ln.words) {
        keys.push_back(_norm(w.text));
    }
    for (size_t i = 0; i + m <= keys.size(); ++i) {
        const std::string run = text::join(
            {keys.begin() + static_cast<long>(i), keys.begin() + static_cast<long>(i + m)}, " ");
        if (run.find(target) == std::string::npos) {
            continue;
        }
        double x0 = ln.words[i].x, x1 = ln.words[i].x + ln.words[i].w;
        double y0 = ln.words[i].y, y1 = ln.words[i].y + ln.words[i].h;
        for (size_t k = i; k < i + m; ++k) {
            const auto& w = ln.words[k];
            x0 = std::min(x0, w.x);
            x1 = std::max(x1, w.x + w.w);
            y0 = std::min(y0, w.y);
            y1 = std::max(y1, w.y + w.h);
        }
        if (m == 1 && keys[i] != target) {
            const auto key = text::to_u32(keys[i]);
            const auto at = key.find(text::to_u32(target));
            if (at != std::u32string::npos) {
                const double n = std::max<double>(1, static_cast<double>(key.size()));
                const double span = x1 - x0;
                const double len = static_cast<double>(text::length(target));
                x1 = x0 + span * (static_cast<double>(at) + len) / n;
                x0 = x0 + span * static_cast<double>(at) / n;
            }
        }
        return {(x0 + x1) / 2, (y0 + y1) / 2};
    }
    const auto t = text::to_u32(_norm(ln.text));
    const auto k = t.find(text::to_u32(target));
    if (k != std::u32string::npos && !t.empty()) {
        const double len = static_cast<double>(text::length(target));
        return {ln.x + ln.w * (static_cast<double>(k) + len / 2) / static_cast<double>(t.size()),
                ln.cy()};
    }
    return {ln.cx(), ln.cy()};
}

std::string _close_matches_hint(const std::vector<std::string>& texts, const std::string& text) {
    const auto wanted = text::to_u32(text);
    std::vector<std::pair<double, std::u32string>> scored;
    for (const auto& t : texts) {
        auto candidate = text::to_u32(t);
        const double r = text::ratio(candidate, wanted);
        if (r >= CLOSE_MATCH_CUTOFF) {
            scored.emplace_back(r, std::move(candidate));
        }
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a > b; });
    if (scored.empty()) {
        return "Không có chữ nào gần giống. Hãy dùng read_screen_text hoặc screenshot để xem màn "
               "hình.";
    }
    std::string hint = "Chữ gần giống: ";
    for (size_t i = 0; i < std::min(scored.size(), CLOSE_MATCH_COUNT); ++i) {
        hint += (i ? "; \"" : "\"") + text::to_utf8(scored[i].second) + "\"";
    }
    return hint;
}

std::string click_text(const std::string& text, int64_t occurrence, const std::string& button,
                       int64_t clicks, const std::string& region, int64_t monitor) {
    _check_stop();
    const std::string target = _norm(text);
    if (target.empty()) {
        throw ToolError("Chữ cần tìm đang trống.");
    }
    if (clicks < 1 || clicks > 3) {
        throw ToolError("clicks phải từ 1 đến 3 (1 = click, 2 = đúp, 3 = ba lần).");
    }
    if (occurrence < 1) {
        throw ToolError("occurrence phải từ 1 trở lên (1 = chỗ khớp đầu tiên).");
    }
    const double deadline = now() + CLICK_RETRY_WINDOW;
    Reading reading;
    std::vector<Match> matches;
    for (;;) {
        reading = _ocr_view(region, monitor);
        for (const auto& ln : reading.lines) {
            const std::string key = _norm(ln.text);
            if (key.find(target) != std::string::npos) {
                matches.push_back({_text_point(ln, target), ln.text, key == target});
            }
        }
        if (!matches.empty() || now() >= deadline) {
            break;
        }
        platform::clock().sleep(READ_PAUSE);
        _check_stop();
    }
    std::stable_partition(matches.begin(), matches.end(), [](const Match& m) { return m.exact; });
    if (matches.empty()) {
        std::vector<std::string> texts;
        for (const auto& ln : reading.lines) {
            texts.push_back(ln.text);
        }
        throw ToolError("Không tìm thấy \"" + text + "\" trên " + reading.label + ". " +
                        _close_matches_hint(texts, text));
    }
    const auto n = static_cast<int64_t>(matches.size());
    if (occurrence > n) {
        throw ToolError("\"" + text + "\" xuất hiện " + std::to_string(n) +
                        " lần; occurrence phải từ 1 đến " + std::to_string(n) + ".");
    }
    const Match& chosen = matches[static_cast<size_t>(occurrence - 1)];
    const int64_t x = rounded(chosen.point.first), y = rounded(chosen.point.second);
    // The reading's own view, so another call's capture cannot shift the click.
    const auto at = _to_screen(reading.view, x, y);
    const auto ctype = delete_control_type(chosen.text, at);
    _guard("click_text",
           "Click " + button + " x" + std::to_string(clicks) + " vào chữ \"" + chosen.text +
               "\" tại " + _point_text(x, y),
           delete_flag(_is_delete_name(chosen.text, ctype)));
    Input input;
    input.point = at;
    input.label = chosen.text;
    _check_allowed_app(input);
    inputs::click(at.x, at.y, button, static_cast<int>(clicks));
    _mark_focus_ok();
    const std::string extra = n > 1 ? " (có " + std::to_string(n) + " chỗ khớp, đã chọn chỗ thứ " +
                                          std::to_string(occurrence) + ")"
                                    : "";
    return "Đã click vào \"" + chosen.text + "\" tại " + _point_text(x, y) + extra + ".";
}

std::string wait_for_text(const std::string& text, double timeout, bool gone,
                          const std::string& region, int64_t monitor) {
    const std::string target = _norm(text);
    if (target.empty()) {
        throw ToolError("Chữ cần chờ đang trống.");
    }
    const double window = std::max(1.0, std::min(timeout, 300.0));
    const double deadline = now() + window;
    for (;;) {
        _check_stop();
        const Reading r = _ocr_view(region, monitor);
        const auto hit = std::find_if(r.lines.begin(), r.lines.end(), [&](const ocr::Line& ln) {
            return _norm(ln.text).find(target) != std::string::npos;
        });
        const bool present = hit != r.lines.end();
        if (present != gone) {
            const std::string state = gone ? "biến mất" : "xuất hiện";
            _log("wait_for_text",
                 {{"description", json::Value("Chờ \"" + text + "\" " + state + ": xong")}});
            if (gone) {
                return "\"" + text + "\" đã biến mất khỏi " + r.label + ".";
            }
            return "Đã thấy \"" + hit->text + "\" tại " +
                   _point_text(rounded(hit->cx()), rounded(hit->cy())) + " trên " + r.label + ".";
        }
        if (now() >= deadline) {
            throw ToolError("Hết " + general_number(window) + " giây mà \"" + text + "\" " +
                            (gone ? "vẫn còn" : "chưa xuất hiện") + " trên " + r.label + ".");
        }
        platform::clock().sleep(READ_PAUSE);
    }
}

std::string _sleep(double seconds) {
    const double s = std::clamp(seconds, 0.0, 30.0);
    _check_stop();
    platform::clock().sleep(s);
    return "Đã chờ " + general_number(s) + " giây.";
}

std::string wait(double seconds, const std::string& text, bool gone) {
    if (!text.empty()) {
        return wait_for_text(text, seconds == 0 ? 30 : seconds, gone);
    }
    return _sleep(seconds == 0 ? 1.0 : seconds);
}

Result click_text_action(const Args& a) {
    return text_result(click_text(a.text("text"), a.integer("occurrence"), a.text("button"),
                                  a.integer("clicks"), a.text("region"), a.integer("monitor")));
}

Result wait_for_text_action(const Args& a) {
    return text_result(wait_for_text(a.text("text"), a.number("timeout"), a.boolean("gone"),
                                     a.text("region"), a.integer("monitor")));
}

Result wait_action(const Args& a) {
    return text_result(wait(a.number("seconds"), a.text("text"), a.boolean("gone")));
}

}  // namespace hdb::server
