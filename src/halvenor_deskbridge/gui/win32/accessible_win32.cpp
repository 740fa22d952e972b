// The accessible object of our windows: IAccessible over the controls the
// window's host lists, each call a fresh look at what is shown.
#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <map>
#include <set>
#include <type_traits>

#include "accessible_win32.h"
#include "gui/accessible.h"
#include "winui/utf16.h"
#include "winui/window.h"

namespace hdb::gui::win32 {

namespace {

// The message through which the object hands a press to its window, so
// that the press runs as a click does, from the window's own messages, and
// the tool that asked for it is not kept waiting by what it opens.
UINT press_message() {
    static const UINT message = RegisterWindowMessageW(L"HalvenorDeskbridge.AccessiblePress");
    return message;
}

// The message through which a focus change is told once the message that
// moved the focus has ended, so a tool that asks at once finds it done.
UINT focus_message() {
    static const UINT message = RegisterWindowMessageW(L"HalvenorDeskbridge.AccessibleFocus");
    return message;
}

LONG system_role(Role role) {
    switch (role) {
        case Role::PushButton:
            return ROLE_SYSTEM_PUSHBUTTON;
        case Role::CheckBox:
            return ROLE_SYSTEM_CHECKBUTTON;
        case Role::RadioButton:
            return ROLE_SYSTEM_RADIOBUTTON;
        case Role::Slider:
            return ROLE_SYSTEM_SLIDER;
        case Role::StaticText:
            return ROLE_SYSTEM_STATICTEXT;
        case Role::EditableText:
            return ROLE_SYSTEM_TEXT;
        case Role::List:
            return ROLE_SYSTEM_LIST;
        case Role::None:
        default:
            return ROLE_SYSTEM_CLIENT;
    }
}

BSTR text_bstr(const std::string& text) {
    const std::wstring wide = winui::to_wide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

}  // namespace

void add_scene_items(std::vector<AccessibleItem>& items, Scene& scene, int scroll, POINT offset) {
    std::deque<Widget>& all = scene.all();
    const auto text_before = [&]() -> std::string {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->role == Role::StaticText) {
                return it->name;
            }
        }
        return "";
    };
    std::set<const Widget*> labels;  // taken as the names of their check boxes
    for (size_t i = 0; i < all.size(); ++i) {
        const Widget& w = all[i];
        if (w.role == Role::None || !scene.shows(w) || labels.contains(&w)) {
            continue;
        }
        AccessibleItem item;
        item.widget = &w;
        item.role = w.role;
        item.name = accessible_name(w.kind == Widget::Kind::Edit ? w.placeholder : w.look.text);
        item.box = to_rect(w.box);
        OffsetRect(&item.box, offset.x, offset.y - (w.fixed ? 0 : scroll));
        if (item.name.empty() && w.role == Role::CheckBox) {
            // Its clickable label beside it, pressed the same way.
            for (size_t j = i + 1; j < all.size() && j <= i + 2; ++j) {
                const Widget& label = all[j];
                if (scene.shows(label) && label.look.command == w.look.command &&
                    !accessible_name(label.look.text).empty()) {
                    item.name = accessible_name(label.look.text);
                    labels.insert(&label);
                    break;
                }
            }
        }
        if (item.name.empty() && w.role != Role::PushButton) {
            item.name = text_before();
        }
        item.state = control_state(item.role, w.look);
        items.push_back(std::move(item));
    }
}

void add_window_item(std::vector<AccessibleItem>& items, HWND parent, HWND child) {
    if (child == nullptr || !IsWindowVisible(child)) {
        return;
    }
    AccessibleItem item;
    item.window = child;
    GetWindowRect(child, &item.box);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&item.box), 2);
    auto at = items.begin();
    while (at != items.end() &&
           ((at->widget != nullptr && at->widget->fixed) || at->box.top <= item.box.top)) {
        ++at;
    }
    items.insert(at, std::move(item));
}

// The COM object. It holds its root only while the window lives; every
// answer comes from the controls shown at the moment of the call, and no
// exception leaves a call. The interface ids are taken with __uuidof:
// MinGW's oleacc and uuid libraries both define IID_IAccessible, and a
// program that names it gets both definitions.
class AccessibleRoot::Object final : public IAccessible {
    using Items = std::vector<AccessibleItem>;

  public:
    Object(AccessibleRoot& root, HWND window) : root_(&root), window_(window) {}
    void disconnect() { root_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
            IsEqualIID(riid, __uuidof(IAccessible))) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return call(parent, [&] {
            return CreateStdAccessibleObject(window_, OBJID_WINDOW, __uuidof(IDispatch),
                                             reinterpret_cast<void**>(parent));
        });
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return call(count, [&] {
            *count = static_cast<long>(root_->items(window_).size());
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return about(child, out, [&](const AccessibleItem* item, const Items&) {
            if (item == nullptr) {
                return E_INVALIDARG;
            }
            if (item->window == nullptr) {
                return S_FALSE;  // a simple element: its parent answers for it
            }
            return AccessibleObjectFromWindow(item->window, static_cast<DWORD>(OBJID_CLIENT),
                                              __uuidof(IDispatch), reinterpret_cast<void**>(out));
        });
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return about(child, name, [&](const AccessibleItem* item, const Items&) {
            return answer_text(
                item != nullptr ? item->name : winui::to_utf8(winui::window_text(window_)), name);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return about(child, value, [&](const AccessibleItem* item, const Items&) {
            // Asked for only here: a history's text is long.
            const bool box = item != nullptr && item->widget != nullptr &&
                             (item->role == Role::EditableText || item->role == Role::List);
            return box ? answer_text(root_->value_of(*item->widget), value) : DISP_E_MEMBERNOTFOUND;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return no_text(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return about(child, role, [&](const AccessibleItem* item, const Items&) {
            role->vt = VT_I4;
            role->lVal = item == nullptr || item->window != nullptr ? ROLE_SYSTEM_CLIENT
                                                                    : system_role(item->role);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return about(child, state, [&](const AccessibleItem* item, const Items&) {
            state->vt = VT_I4;
            state->lVal = item == nullptr ? own_state() : item_state(*item);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
        return no_text(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file != nullptr) {
            *file = nullptr;
        }
        if (topic != nullptr) {
            *topic = 0;
        }
        return root_ == nullptr ? RPC_E_DISCONNECTED : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return no_text(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return call(focus, [&] {
            const HWND has = GetFocus();
            const auto items = root_->items(window_);
            if (has != window_) {
                for (size_t i = 0; i < items.size(); ++i) {
                    const HWND child = items[i].window;
                    if (child != nullptr && (has == child || IsChild(child, has))) {
                        return child_answer(items, static_cast<long>(i + 1), focus);
                    }
                }
                return S_FALSE;
            }
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].state.focused) {
                    focus->lVal = static_cast<long>(i + 1);
                }
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return call(selection, [] { return S_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return about(child, action, [&](const AccessibleItem* item, const Items&) {
            const std::string_view phrase = item != nullptr && item->widget != nullptr
                                                ? default_action(item->role, item->state)
                                                : std::string_view();
            return phrase.empty() ? DISP_E_MEMBERNOTFOUND
                                  : answer_text(std::string(phrase), action);
        });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override {
        return root_ == nullptr ? RPC_E_DISCONNECTED : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height,
                                          VARIANT child) override {
        if (x == nullptr || y == nullptr || width == nullptr || height == nullptr) {
            return E_POINTER;
        }
        *x = *y = *width = *height = 0;
        return guarded([&] {
            const auto items = root_->items(window_);
            const AccessibleItem* item = nullptr;
            if (!find(child, items, item)) {
                return E_INVALIDARG;
            }
            RECT box{};
            if (item != nullptr) {
                box = item->box;
            } else {
                GetClientRect(window_, &box);
            }
            MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&box), 2);
            *x = box.left;
            *y = box.top;
            *width = box.right - box.left;
            *height = box.bottom - box.top;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return about(start, end, [&](const AccessibleItem* item, const Items& items) {
            const long count = static_cast<long>(items.size());
            long to = 0;
            if (item == nullptr) {
                if (direction == NAVDIR_FIRSTCHILD) {
                    to = 1;
                } else if (direction == NAVDIR_LASTCHILD) {
                    to = count;
                }
            } else {
                const long at = start.lVal;
                if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN ||
                    direction == NAVDIR_RIGHT) {
                    to = at + 1;
                } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP ||
                           direction == NAVDIR_LEFT) {
                    to = at - 1;
                }
            }
            if (to < 1 || to > count) {
                return S_FALSE;
            }
            return child_answer(items, to, end);
        });
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        return call(out, [&] {
            POINT p{x, y};
            ScreenToClient(window_, &p);
            RECT client{};
            GetClientRect(window_, &client);
            if (!PtInRect(&client, p)) {
                return S_FALSE;
            }
            const auto items = root_->items(window_);
            for (size_t i = items.size(); i-- > 0;) {
                if (PtInRect(&items[i].box, p)) {
                    return child_answer(items, static_cast<long>(i + 1), out);
                }
            }
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return guarded([&] {
            const auto items = root_->items(window_);
            const AccessibleItem* item = nullptr;
            if (!find(child, items, item)) {
                return E_INVALIDARG;
            }
            if (item == nullptr || item->widget == nullptr ||
                default_action(item->role, item->state).empty()) {
                return DISP_E_MEMBERNOTFOUND;
            }
            return PostMessageW(window_, press_message(), 0, reinterpret_cast<LPARAM>(item->widget))
                       ? S_OK
                       : E_FAIL;
        });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  private:
    ~Object() = default;

    // Runs `answer` while the window lives; nothing escapes it.
    template <typename Answer>
    HRESULT guarded(Answer&& answer) noexcept {
        if (root_ == nullptr || !IsWindow(window_)) {
            return RPC_E_DISCONNECTED;
        }
        try {
            return answer();
        } catch (...) {
            return E_FAIL;
        }
    }
    // The same for an answer given through `out`, emptied first.
    template <typename Out, typename Answer>
    HRESULT call(Out* out, Answer&& answer) noexcept {
        if (out == nullptr) {
            return E_POINTER;
        }
        if constexpr (std::is_same_v<Out, VARIANT>) {
            VariantInit(out);
        } else {
            *out = {};
        }
        return guarded(answer);
    }
    HRESULT no_text(VARIANT child, BSTR* out) {
        return about(child, out, [](const AccessibleItem*, const Items&) { return S_FALSE; });
    }
    // The same for an answer about one child (nullptr: the window itself);
    // an id of none is E_INVALIDARG.
    template <typename Out, typename Answer>
    HRESULT about(const VARIANT& child, Out* out, Answer&& answer) noexcept {
        return call(out, [&] {
            const Items items = root_->items(window_);
            const AccessibleItem* item = nullptr;
            return find(child, items, item) ? answer(item, items) : E_INVALIDARG;
        });
    }
    // Child `at` (from 1) as an answer names it: by its id, or a child
    // window by its own object, as get_accChild gives it.
    static HRESULT child_answer(const Items& items, long at, VARIANT* out) {
        const AccessibleItem& item = items[static_cast<size_t>(at) - 1];
        if (item.window == nullptr) {
            out->vt = VT_I4;
            out->lVal = at;
            return S_OK;
        }
        IDispatch* object = nullptr;
        const HRESULT got =
            AccessibleObjectFromWindow(item.window, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IDispatch), reinterpret_cast<void**>(&object));
        if (FAILED(got)) {
            return got;
        }
        out->vt = VT_DISPATCH;
        out->pdispVal = object;
        return S_OK;
    }
    // The item a child id names: nullptr for the window itself.
    static bool find(const VARIANT& child, const std::vector<AccessibleItem>& items,
                     const AccessibleItem*& item) {
        if (child.vt != VT_I4) {
            return false;
        }
        if (child.lVal == CHILDID_SELF) {
            item = nullptr;
            return true;
        }
        if (child.lVal < 1 || static_cast<size_t>(child.lVal) > items.size()) {
            return false;
        }
        item = &items[static_cast<size_t>(child.lVal) - 1];
        return true;
    }
    static HRESULT answer_text(const std::string& text, BSTR* out) {
        if (text.empty()) {
            return S_FALSE;
        }
        *out = text_bstr(text);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    LONG own_state() const {
        LONG state = STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == window_) {
            state |= STATE_SYSTEM_FOCUSED;
        }
        return state;
    }
    LONG item_state(const AccessibleItem& item) const {
        LONG state = 0;
        if (item.state.checked || item.state.selected) {
            state |= STATE_SYSTEM_CHECKED;
        }
        if (item.state.focused) {
            state |= STATE_SYSTEM_FOCUSED;
        }
        if (item.state.unavailable) {
            state |= STATE_SYSTEM_UNAVAILABLE;
        } else if (is_focusable(item.role)) {
            state |= STATE_SYSTEM_FOCUSABLE;
        }
        if (item.role == Role::StaticText || item.role == Role::List) {
            state |= STATE_SYSTEM_READONLY;
        }
        RECT client{};
        GetClientRect(window_, &client);
        RECT shown{};
        if (!IntersectRect(&shown, &client, &item.box)) {
            state |= STATE_SYSTEM_OFFSCREEN;
        }
        return state;
    }

    AccessibleRoot* root_;
    HWND window_;
    std::atomic<ULONG> references_{1};
};

AccessibleRoot::~AccessibleRoot() {
    disconnect();
}

std::vector<AccessibleItem> AccessibleRoot::items(HWND window) {
    // By name: a window that builds its widgets afresh keeps the focus on
    // the control of the same name. While a text box of a window of its
    // own holds the keyboard, no drawn control has it.
    std::vector<AccessibleItem> items = host_.accessible_items();
    const bool here = GetFocus() == window;
    for (AccessibleItem& item : items) {
        item.state.focused = here && item.widget != nullptr && !focused_name_.empty() &&
                             item.widget->name == focused_name_;
    }
    return items;
}

std::optional<LRESULT> AccessibleRoot::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == focus_message()) {
        tell_focus(window);
        return 0;
    }
    if (message == WM_GETOBJECT) {
        if (static_cast<DWORD>(l) != static_cast<DWORD>(OBJID_CLIENT)) {
            return std::nullopt;
        }
        if (object_ == nullptr) {
            object_ = new Object(*this, window);
            seen_ = seen_in(items(window));  // what the tool is about to read
        }
        return LresultFromObject(__uuidof(IAccessible), w, object_);
    }
    if (message == press_message()) {
        // Only a control still shown: the widget may have gone since.
        const auto* widget = reinterpret_cast<const Widget*>(l);
        for (const AccessibleItem& item : items(window)) {
            if (item.widget == widget && !default_action(item.role, item.state).empty()) {
                host_.press(*item.widget);
                break;
            }
        }
        return 0;
    }
    return std::nullopt;
}

void AccessibleRoot::focus_is(HWND window, const std::string& focused) {
    if (window == nullptr || focused == focused_name_) {
        return;
    }
    focused_name_ = focused;
    PostMessageW(window, focus_message(), 0, 0);
}

void AccessibleRoot::tell_focus(HWND window) {
    if (GetFocus() != window) {
        return;  // the system tells of the child window that has it
    }
    if (focused_name_.empty()) {
        NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, CHILDID_SELF);
        return;
    }
    const auto shown = items(window);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].state.focused) {
            NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, static_cast<LONG>(i + 1));
            return;
        }
    }
}

std::map<std::string, AccessibleRoot::Seen> AccessibleRoot::seen_in(
    const std::vector<AccessibleItem>& shown) {
    std::map<std::string, Seen> now;
    for (const AccessibleItem& item : shown) {
        if (item.widget != nullptr && !item.widget->name.empty()) {
            now.emplace(item.widget->name, Seen{item.name, item.state});
        }
    }
    return now;
}

void AccessibleRoot::refreshed(HWND window) {
    if (object_ == nullptr) {
        return;  // no tool has asked: nobody to tell
    }
    const auto shown = items(window);
    for (size_t i = 0; i < shown.size(); ++i) {
        const AccessibleItem& item = shown[i];
        const auto before = item.widget != nullptr ? seen_.find(item.widget->name) : seen_.end();
        if (before != seen_.end()) {
            const LONG id = static_cast<LONG>(i + 1);
            if (before->second.name != item.name) {
                NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, id);
            }
            if (before->second.state != item.state) {
                NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window, OBJID_CLIENT, id);
            }
        }
    }
    seen_ = seen_in(shown);
}

void AccessibleRoot::disconnect() {
    if (object_ != nullptr) {
        object_->disconnect();
        CoDisconnectObject(object_, 0);
        object_->Release();
        object_ = nullptr;
    }
    seen_.clear();
}

}  // namespace hdb::gui::win32
