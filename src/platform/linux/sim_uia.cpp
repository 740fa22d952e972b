// UI Automation on the simulated desktop: the elements the scene gives each
// window. The focused element is the one marked "focused" in the foreground
// window; the element at a point is the last one listed (the innermost, in
// tree order) whose rectangle holds it, in the front window there.
#include "platform/uia.h"
#include "sim_state.h"

namespace hdb::platform {

namespace {

using sim::detail::with_scene;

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
            for (const auto& w : s.windows) {
                if (!sim::detail::on_screen(w) || !sim::detail::current_rect(s, w).contains(p)) {
                    continue;
                }
                for (auto e = w.elements.rbegin(); e != w.elements.rend(); ++e) {
                    if (!e->element.offscreen && e->element.rect.contains(p)) {
                        return visible_form(e->element);
                    }
                }
                return std::nullopt;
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
