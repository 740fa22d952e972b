// UI Automation on the simulated desktop: the elements the scene gives each
// window. The focused element is the one marked "focused" in the foreground
// window; the element at a point is the last one listed (the innermost, in
// tree order) whose rectangle holds it, in the front window there, and its
// ancestors are the earlier ones that hold the point, then the window and
// the desktop.
#include "platform/uia.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

using sim::detail::with_scene;

constexpr int kWindowControlType = 50032;
constexpr int kPaneControlType = 50033;
constexpr int kToolBarControlType = 50021;

// The front window that holds `p` on the screen.
const sim::SimWindow* window_at(const sim::Scene& s, Point p) {
    for (const auto& w : s.windows) {
        if (sim::detail::on_screen(w) && sim::detail::current_rect(s, w).contains(p)) {
            return &w;
        }
    }
    return nullptr;
}

// The element at `p` and its ancestors, nearest first, up to the desktop
// (which is all there is where no window is).
std::vector<UiNode> chain_at(const sim::Scene& s, Point p) {
    std::vector<UiNode> chain;
    if (const auto* w = window_at(s, p)) {
        for (auto e = w->elements.rbegin(); e != w->elements.rend(); ++e) {
            if (!e->element.offscreen && e->element.rect.contains(p)) {
                chain.push_back({e->element.name, e->element.control_type});
            }
        }
        chain.push_back({w->info.title, kWindowControlType});
    }
    chain.push_back({"Desktop 1", kPaneControlType});
    return chain;
}

UiElement visible_form(const UiElement& e) {
    UiElement copy = e;
    if (copy.is_password) {
        copy.value.reset();
    }
    return copy;
}

class SimUiaSession : public UiaSession {
  public:
    std::optional<std::vector<UiElement>> window_elements(WindowHandle window, size_t limit,
                                                          bool include_offscreen) override {
        return with_scene([&](sim::Scene& s) -> std::optional<std::vector<UiElement>> {
            const auto* w = sim::detail::find_window(s, window);
            if (w == nullptr) {
                return std::nullopt;
            }
            std::vector<UiElement> list;
            for (const auto& e : w->elements) {
                if (list.size() >= limit) {
                    break;
                }
                if (include_offscreen || !e.element.offscreen) {
                    list.push_back(visible_form(e.element));
                }
            }
            return list;
        });
    }

    std::optional<UiElement> element_at(Point p) override {
        return with_scene([&](sim::Scene& s) -> std::optional<UiElement> {
            if (const auto* w = window_at(s, p)) {
                for (auto e = w->elements.rbegin(); e != w->elements.rend(); ++e) {
                    if (!e->element.offscreen && e->element.rect.contains(p)) {
                        return visible_form(e->element);
                    }
                }
            }
            return std::nullopt;
        });
    }

    std::optional<UiElement> focused_element() override {
        return with_scene([](sim::Scene& s) -> std::optional<UiElement> {
            if (const auto* w = sim::detail::find_window(s, s.foreground)) {
                for (const auto& e : w->elements) {
                    if (e.focused) {
                        return visible_form(e.element);
                    }
                }
            }
            return std::nullopt;
        });
    }

    std::optional<std::string> address_bar_text(WindowHandle window) override {
        return with_scene([&](sim::Scene& s) -> std::optional<std::string> {
            const auto* w = sim::detail::find_window(s, window);
            return w != nullptr ? w->address_bar : std::nullopt;
        });
    }

    bool walk_from_point(Point p, int max_elements,
                         const std::function<bool(const UiNode&)>& visit) override {
        const auto chain = with_scene([&](sim::Scene& s) { return chain_at(s, p); });
        for (int i = 0; i < max_elements && i < static_cast<int>(chain.size()); ++i) {
            if (!visit(chain[static_cast<size_t>(i)])) {
                break;
            }
        }
        return true;
    }

    std::optional<std::vector<std::string>> toolbar_names(WindowHandle window) override {
        return with_scene([&](sim::Scene& s) -> std::optional<std::vector<std::string>> {
            const auto* w = sim::detail::find_window(s, window);
            if (w == nullptr) {
                return std::nullopt;
            }
            std::vector<std::string> names;
            for (const auto& e : w->elements) {
                if (e.element.control_type == kToolBarControlType) {
                    names.push_back(e.element.name);
                }
            }
            return names;
        });
    }

    std::optional<std::vector<ShellTab>> explorer_tabs(WindowHandle window) override {
        return with_scene([&](sim::Scene& s) {
            const auto* w = sim::detail::find_window(s, window);
            return std::optional<std::vector<ShellTab>>(w != nullptr ? w->shell_tabs
                                                                     : std::vector<ShellTab>());
        });
    }
};

}  // namespace

UiaOpenResult open_uia_session() {
    return with_scene([](sim::Scene& s) {
        UiaOpenResult result;
        if (s.uia_available) {
            result.session = std::make_unique<SimUiaSession>();
        } else {
            result.reason = s.uia_reason;
        }
        return result;
    });
}

}  // namespace hdb::platform
