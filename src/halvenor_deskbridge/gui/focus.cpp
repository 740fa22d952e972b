#include "gui/focus.h"

#include <algorithm>

#include "gui/accessible.h"

namespace hdb::gui {

std::vector<Focusable> focusables(const std::deque<Widget>& widgets, std::optional<PageKey> shown) {
    std::vector<Focusable> controls;
    for (const auto& w : widgets) {
        if (w.role == Role::None || (w.page && w.page != shown)) {
            continue;
        }
        Focusable f;
        f.name = w.name;
        f.role = w.role;
        f.group = w.group;
        f.command = w.look.command;
        f.state = control_state(w.role, w.look);
        f.shown = w.visible;
        // A text box is the system's own window over the widget.
        f.child_window = w.kind == Widget::Kind::Edit || w.role == Role::EditableText;
        controls.push_back(std::move(f));
    }
    return controls;
}

void FocusRing::set_controls(std::vector<Focusable> controls) {
    controls_ = std::move(controls);
    if (focused_.empty()) {
        return;
    }
    const auto at = index_of(focused_);
    if (at && takes_focus(controls_[*at])) {
        return;
    }
    focused_.clear();
    resume_ = at;
}

const Focusable* FocusRing::focused_control() const {
    const auto at = index_of(focused_);
    return at ? &controls_[*at] : nullptr;
}

bool FocusRing::focus(const std::string& name) {
    const auto at = index_of(name);
    if (!at || !takes_focus(controls_[*at])) {
        return false;
    }
    focused_ = name;
    resume_.reset();
    return true;
}

bool FocusRing::focus_first(bool last) {
    const size_t n = controls_.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = last ? n - 1 - k : k;
        if (takes_focus(controls_[i])) {
            return focus(controls_[stop_of(i)].name);
        }
    }
    return false;
}

bool FocusRing::focus_stop(const std::string& name) {
    const auto at = index_of(name);
    return at && takes_focus(controls_[*at]) && focus(controls_[stop_of(*at)].name);
}

void FocusRing::clear() {
    focused_.clear();
    resume_.reset();
}

KeyOutcome FocusRing::press(KeyPress key) {
    const Focusable* f = focused_control();
    switch (key.key) {
        case Key::Tab:
            return tab(key.shift);
        case Key::Space:
            if (f != nullptr && (f->role == Role::PushButton || f->role == Role::CheckBox ||
                                 f->role == Role::RadioButton)) {
                return run(f->name);
            }
            return {};
        case Key::Enter:
            if (f != nullptr && f->role == Role::PushButton) {
                return run(f->name);
            }
            return default_.empty() ? KeyOutcome{} : run(default_);
        case Key::Escape:
            return cancel_.empty() ? KeyOutcome{} : run(cancel_);
        case Key::Left:
        case Key::Up:
        case Key::Right:
        case Key::Down:
        case Key::Home:
        case Key::End:
        case Key::PageUp:
        case Key::PageDown:
            if (f != nullptr && f->slider) {
                return slide(*f, key.key);
            }
            if (key.key == Key::Left || key.key == Key::Up) {
                return arrow(-1);
            }
            if (key.key == Key::Right || key.key == Key::Down) {
                return arrow(1);
            }
            return {};
        default:
            return {};
    }
}

bool FocusRing::takes_focus(const Focusable& c) const {
    return c.shown && !c.state.unavailable && (is_focusable(c.role) || c.child_window);
}

size_t FocusRing::stop_of(size_t i) const {
    const std::string& group = controls_[i].group;
    if (group.empty()) {
        return i;
    }
    for (size_t j = 0; j < controls_.size(); ++j) {
        const Focusable& c = controls_[j];
        if (c.group == group && c.state.selected && takes_focus(c)) {
            return j;
        }
    }
    return i;  // no member chosen: the one Tab came to first
}

std::optional<size_t> FocusRing::index_of(const std::string& name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

KeyOutcome FocusRing::tab(bool backwards) {
    const auto n = static_cast<std::ptrdiff_t>(controls_.size());
    const auto current = index_of(focused_);
    const std::string group = current ? controls_[*current].group : "";
    // Where the walk starts: the focused control, the place of the one that
    // went away, or just outside the list.
    std::ptrdiff_t at = current     ? static_cast<std::ptrdiff_t>(*current)
                        : resume_   ? static_cast<std::ptrdiff_t>(*resume_)
                        : backwards ? n
                                    : -1;
    at = std::clamp<std::ptrdiff_t>(at, -1, n);
    const std::ptrdiff_t step = backwards ? -1 : 1;
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        at += step;
        if (at < 0 || at >= n) {
            if (!wraps_) {
                clear();
                return {KeyOutcome::Kind::Left, "", {}};
            }
            at = backwards ? n - 1 : 0;
        }
        const Focusable& c = controls_[static_cast<size_t>(at)];
        if (!takes_focus(c) || (!group.empty() && c.group == group)) {
            continue;
        }
        focused_ = controls_[stop_of(static_cast<size_t>(at))].name;
        resume_.reset();
        return {KeyOutcome::Kind::Moved, focused_, {}};
    }
    if (!wraps_) {
        clear();
        return {KeyOutcome::Kind::Left, "", {}};
    }
    return {};
}

KeyOutcome FocusRing::arrow(int direction) {
    const auto current = index_of(focused_);
    if (!current || controls_[*current].group.empty()) {
        return {};
    }
    const std::string& group = controls_[*current].group;
    std::vector<size_t> members;
    size_t mine = 0;
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].group == group && takes_focus(controls_[i])) {
            if (i == *current) {
                mine = members.size();
            }
            members.push_back(i);
        }
    }
    if (members.size() < 2) {
        return {};
    }
    const size_t count = members.size();
    const size_t next = direction < 0 ? (mine + count - 1) % count : (mine + 1) % count;
    const Focusable& to = controls_[members[next]];
    focused_ = to.name;
    // As in a Windows radio group, the choice follows the focus.
    if (to.role == Role::RadioButton) {
        return run(to.name);
    }
    return {KeyOutcome::Kind::Moved, focused_, {}};
}

KeyOutcome FocusRing::slide(const Focusable& slider, Key key) const {
    const SliderRange& r = *slider.slider;
    int64_t value = r.value;
    switch (key) {
        case Key::Left:
        case Key::Down:
            value -= r.step;
            break;
        case Key::Right:
        case Key::Up:
            value += r.step;
            break;
        case Key::PageDown:
            value -= r.page;
            break;
        case Key::PageUp:
            value += r.page;
            break;
        case Key::Home:
            value = r.min;
            break;
        case Key::End:
            value = r.max;
            break;
        default:
            return {};
    }
    value = std::clamp(value, r.min, r.max);
    if (value == r.value) {
        return {};
    }
    return {KeyOutcome::Kind::Run, focused_, Command(slider.command.kind, std::to_string(value))};
}

KeyOutcome FocusRing::run(const std::string& name) const {
    const auto at = index_of(name);
    if (!at || !takes_focus(controls_[*at])) {
        return {};
    }
    return {KeyOutcome::Kind::Run, focused_, controls_[*at].command};
}

}  // namespace hdb::gui
