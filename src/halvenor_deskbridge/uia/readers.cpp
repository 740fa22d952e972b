#include "uia/readers.h"

#include <array>

#include "text/trim.h"
#include "text/unicode.h"
#include "text/utf.h"
#include "uia/errors.h"
#include "uia/vocabulary.h"
#include "uia/worker.h"

namespace hdb::uia {

namespace {

constexpr size_t kLongestLabel = 200;  // code points
constexpr int kThinnest = 2;           // pixels; an element must be wider and taller
constexpr int kExaminedPerKept = 4;
constexpr int kWalkedElements = 5;  // the element under the point and four ancestors

// Title endings of Explorer windows, removed before the tab is looked up.
constexpr std::array<std::string_view, 3> kTitleEndings = {" - file explorer", " - explorer",
                                                           " - trình khám phá tệp"};

// The label of a collected element: its Name, or for a kind whose Value is
// its content that Value when not empty. A password box's Value is never
// used: the screen shows dots, and the AI must not read more than the user
// sees.
std::string label_of(const platform::UiElement& e, const std::string& kind) {
    std::string label = text::trim(e.name);
    if (kValueTypes.count(kind) != 0 && !e.is_password && e.value) {
        if (auto value = text::trim(*e.value); !value.empty()) {
            label = std::move(value);
        }
    }
    return label;
}

std::vector<Element> collect(platform::UiaSession& session, WindowHandle hwnd, int limit) {
    const auto found = session.window_elements(
        hwnd, static_cast<size_t>(kExaminedPerKept) * static_cast<size_t>(limit), false);
    if (!found) {
        throw UiaError("không đọc được các phần tử của cửa sổ");
    }
    std::vector<Element> kept;
    for (const auto& e : *found) {
        if (static_cast<int>(kept.size()) >= limit) {
            break;
        }
        const auto type = kTypes.find(e.control_type);
        if (type == kTypes.end()) {
            continue;
        }
        const auto label = label_of(e, type->second);
        if (label.empty() || text::length(label) > kLongestLabel) {
            continue;
        }
        if (e.rect.width() <= kThinnest || e.rect.height() <= kThinnest) {
            continue;
        }
        kept.push_back({text::join(text::split_whitespace(label), " "), type->second, e.rect.left,
                        e.rect.top, e.rect.right, e.rect.bottom});
    }
    return kept;
}

std::pair<std::string, int> element_at(platform::UiaSession& session, int x, int y) {
    int clickable = 0;
    std::optional<std::pair<std::string, int>> named;
    const bool read =
        session.walk_from_point({x, y}, kWalkedElements, [&](const platform::UiNode& n) {
            if (clickable == 0 && kClickableTypes.count(n.control_type) != 0) {
                clickable = n.control_type;
            }
            if (auto name = text::trim(n.name); !name.empty()) {
                named.emplace(std::move(name), clickable != 0 ? clickable : n.control_type);
                return false;
            }
            return true;
        });
    if (!read) {
        throw UiaError("không đọc được phần tử tại điểm này");
    }
    return named.value_or(std::pair<std::string, int>{"", clickable});
}

// The first tool bar name that starts with an address prefix, without it.
std::optional<std::string> address_text(platform::UiaSession& session, WindowHandle hwnd) {
    const auto names = session.toolbar_names(hwnd);
    if (!names) {
        throw UiaError("không đọc được các thanh công cụ của cửa sổ");
    }
    for (const auto& name : *names) {
        const auto lower = text::to_lower(name);
        for (const auto prefix : kAddressPrefixes) {
            if (lower.starts_with(prefix)) {
                const auto rest = text::substr(name, text::length(std::string(prefix)));
                return text::trim(rest);
            }
        }
    }
    return std::nullopt;
}

std::string normalized_title(const std::string& title) {
    std::string t = text::to_lower(text::trim(title));
    for (const auto ending : kTitleEndings) {
        if (t.ends_with(ending)) {
            t = text::trim(t.substr(0, t.size() - ending.size()));
        }
    }
    return t;
}

}  // namespace

std::vector<Element> elements(WindowHandle hwnd, int limit, double timeout) {
    if (hwnd == 0) {
        return {};
    }
    auto [found, error] = in_thread<std::vector<Element>>(
        [hwnd, limit](platform::UiaSession& s) { return collect(s, hwnd, limit); }, timeout);
    set_last_error(error);
    return found.value_or(std::vector<Element>());
}

std::pair<std::string, int> target_at(int x, int y, double timeout) {
    auto [target, error] = in_thread<std::pair<std::string, int>>(
        [x, y](platform::UiaSession& s) { return element_at(s, x, y); }, timeout);
    return target.value_or(std::pair<std::string, int>{"", 0});
}

std::string name_at(int x, int y, double timeout) {
    return target_at(x, y, timeout).first;
}

std::optional<std::string> address(WindowHandle hwnd, double timeout) {
    if (hwnd == 0) {
        return std::nullopt;
    }
    auto [text, error] = in_thread<std::optional<std::string>>(
        [hwnd](platform::UiaSession& s) { return address_text(s, hwnd); }, timeout);
    if (!text || !*text) {
        return std::nullopt;
    }
    const auto& path = **text;
    const bool drive_like = text::length(path) >= 2 && text::substr(path, 1, 1) == ":";
    return drive_like || path.starts_with("\\\\") ? path : "";
}

std::optional<std::string> explorer_path(WindowHandle hwnd, const std::string& title,
                                         double timeout) {
    if (hwnd == 0) {
        return std::nullopt;
    }
    auto [tabs, error] = in_thread<std::vector<Tab>>(
        [hwnd](platform::UiaSession& s) {
            const auto found = s.explorer_tabs(hwnd);
            if (!found) {
                throw UiaError("không mở được Shell.Application");
            }
            std::vector<Tab> list;
            for (const auto& t : *found) {
                list.push_back({t.location_name, t.path});
            }
            return list;
        },
        timeout);
    return pick_tab(tabs.value_or(std::vector<Tab>()), title);
}

std::optional<std::string> pick_tab(const std::vector<Tab>& tabs, const std::string& title) {
    if (tabs.empty()) {
        return std::nullopt;
    }
    const auto wanted = normalized_title(title);
    std::vector<const Tab*> matching;
    for (const auto& t : tabs) {
        if (text::to_lower(text::trim(t.location_name)) == wanted) {
            matching.push_back(&t);
        }
    }
    if (tabs.size() > 1 && matching.size() != 1) {
        return std::nullopt;
    }
    const std::string& path = matching.empty() ? tabs.front().path : matching.front()->path;
    return is_real_path(path) ? path : "";
}

bool is_real_path(const std::string& p) {
    const auto points = text::to_u32(p);
    if (points.size() >= 2 && points[1] == U':' && text::is_alpha(points[0])) {
        return true;
    }
    return p.starts_with("\\\\");
}

}  // namespace hdb::uia
