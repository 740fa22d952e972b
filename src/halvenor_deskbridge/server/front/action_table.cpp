// The action table. Each line names an action, its handler and its declared
// parameters; `kNotBuilt` stands for a handler that another part of the
// server provides and this build does not carry yet: replacing it with the
// handler is the whole change when it lands.
#include "server/action_table.h"

#include <functional>

#include "server/approvals.h"
#include "server/batch.h"
#include "server/find_text.h"
#include "server/input_actions.h"
#include "server/notes.h"
#include "server/read_screen_text.h"
#include "server/screenshot.h"
#include "server/settings_actions.h"

namespace hdb::server {
namespace {

using Fn = std::function<Result(const Args&)>;
const Fn kNotBuilt = nullptr;

Type text() {
    return Type::text();
}
Type integer() {
    return Type::integer();
}
Type boolean() {
    return Type::boolean();
}
Type choice(std::vector<std::string> allowed) {
    return Type::choice(std::move(allowed));
}
Type texts() {
    return Type::list_of(Type::text());
}
Type region() {
    return choice({"window", "screen"});
}
Type side() {
    return choice({"left", "right"});
}
Type strokes() {
    return Type::list_of(Type::list_of(Type::list_of(Type::integer())));
}

// The declared parameters of every handler, by handler name.
std::vector<Param> params_of(std::string_view handler) {
    using P = std::vector<Param>;
    if (handler == "read_screen_text")
        return P{optional("region", region(), "window"), optional("monitor", integer(), 1),
                 optional("contains", text(), ""), optional("full", boolean(), false)};
    if (handler == "screenshot")
        return P{optional("region", region(), "window"), optional("monitor", integer(), 1),
                 optional("zoom", Type::or_null(Type::list_of(integer())), nullptr),
                 optional("full", boolean(), false)};
    if (handler == "wait")
        return P{optional("seconds", Type::number(), 0.0), optional("text", text(), ""),
                 optional("gone", boolean(), false)};
    if (handler == "notes")
        return P{optional("add", text(), "")};
    if (handler == "open_app")
        return P{required("name", text())};
    if (handler == "app_script")
        return P{required("app", text()), required("code", text()),
                 optional("timeout", integer(), 60),
                 optional("language", choice({"auto", "applescript", "javascript"}), "auto")};
    if (handler == "recipe")
        return P{optional("save", text(), ""),
                 optional("app", text(), ""),
                 optional("code", text(), ""),
                 optional("note", text(), ""),
                 optional("run", text(), ""),
                 optional("values", Type::or_null(Type::object()), nullptr),
                 optional("list", boolean(), false),
                 optional("delete", text(), ""),
                 optional("timeout", integer(), 60)};
    if (handler == "image_edit")
        return P{required("file", text()), required("ops", Type::list_of(Type::object())),
                 optional("out", text(), ""), optional("quality", integer(), 92),
                 optional("preview", boolean(), true)};
    if (handler == "clean_up")
        return P{optional("what", Type::or_null(texts()), nullptr),
                 optional("scan_only", boolean(), false)};
    if (handler == "software")
        return P{optional("action",
                          choice({"search", "install", "uninstall", "status", "download",
                                  "run_installer"}),
                          "status"),
                 optional("name", text(), ""), optional("id", text(), ""),
                 optional("url", text(), ""), optional("file", text(), "")};
    if (handler == "click_text")
        return P{required("text", text()),
                 optional("occurrence", integer(), 1),
                 optional("button", side(), "left"),
                 optional("clicks", integer(), 1),
                 optional("region", region(), "window"),
                 optional("monitor", integer(), 1)};
    if (handler == "click")
        return P{required("x", integer()), required("y", integer()),
                 optional("button", choice({"left", "right", "middle", "none"}), "left"),
                 optional("clicks", integer(), 1),
                 optional("modifiers", Type::or_null(texts()), nullptr)};
    if (handler == "type_text")
        return P{required("text", text()), optional("press_enter", boolean(), false)};
    if (handler == "press_keys")
        return P{required("keys", texts()), optional("repeat", integer(), 1)};
    if (handler == "scroll")
        return P{required("amount", integer()), optional("x", Type::or_null(integer()), nullptr),
                 optional("y", Type::or_null(integer()), nullptr),
                 optional("horizontal", boolean(), false)};
    if (handler == "drag" || handler == "draw")
        return P{required("strokes", strokes()), optional("button", side(), "left"),
                 optional("speed", Type::number(), 1.0)};
    if (handler == "copy_text")
        return P{optional("select_all", boolean(), false)};
    if (handler == "windows")
        return P{optional("focus", text(), ""), optional("arrange", boolean(), false)};
    if (handler == "run_actions")
        return P{required("steps", Type::list_of(Type::object())),
                 optional("read_after", boolean(), false)};
    if (handler == "settings")
        return P{optional("ask", Type::or_null(choice({"pc", "chat", "none"})), nullptr),
                 optional("every_action", Type::or_null(boolean()), nullptr),
                 optional("split_screen", Type::or_null(boolean()), nullptr),
                 optional("ai_side", Type::or_null(side()), nullptr),
                 optional("ai_width_pct", Type::or_null(integer()), nullptr),
                 optional("keep_awake", Type::or_null(boolean()), nullptr),
                 optional("stop", boolean(), false),
                 optional("open_panel", boolean(), false)};
    if (handler == "approve_action")
        return P{required("code", text())};
    if (handler == "run_command")
        return P{required("command", text()), optional("cwd", text(), ""),
                 optional("timeout", integer(), 60)};
    if (handler == "move_mouse")
        return P{required("x", integer()), required("y", integer())};
    if (handler == "wait_for_text")
        return P{required("text", text()), optional("timeout", Type::number(), 30.0),
                 optional("gone", boolean(), false), optional("region", region(), "window"),
                 optional("monitor", integer(), 1)};
    if (handler == "focus_window")
        return P{required("name", text())};
    if (handler == "arrange_side_by_side")
        return P{optional("window", Type::or_null(text()), nullptr)};
    return P{};  // list_windows and status take nothing
}

Handler handler(const std::string& action, const std::string& name, Fn fn) {
    if (!fn) {
        fn = [action](const Args&) -> Result { throw ToolError(_not_in_build(action)); };
    }
    return Handler{name, params_of(name), std::move(fn)};
}

// The handlers of this part of the server, as the table calls them.
Result status(const Args&) {
    return text_result(settings_action({}, false, false));
}

Result settings_entry(const Args& a) {
    SettingsChange change{
        a.opt_text("ask"),     a.opt_boolean("every_action"), a.opt_boolean("split_screen"),
        a.opt_text("ai_side"), a.opt_integer("ai_width_pct"), a.opt_boolean("keep_awake")};
    return text_result(settings_action(change, a.boolean("stop"), a.boolean("open_panel")));
}

Result notes_entry(const Args& a) {
    return text_result(notes(a.text("add")));
}

Result run_actions_entry(const Args& a) {
    return text_result(run_actions(a.value("steps").as_array(), a.boolean("read_after")));
}

Result approve_entry(const Args& a) {
    return text_result(approve_action(a.text("code")));
}

Action action(const std::string& name, const std::string& handler_name, Fn fn, bool read_after) {
    return Action{name, handler(name, handler_name, std::move(fn)), read_after};
}

}  // namespace

std::string _not_in_build(std::string_view action) {
    return "Thao tác '" + std::string(action) +
           "' chưa có trong bản Halvenor Deskbridge này, nên chưa làm được gì. Hãy báo người "
           "dùng.";
}

const std::vector<Action>& _ACTIONS() {
    static const std::vector<Action> table = {
        action("read_screen_text", "read_screen_text", read_screen_text_action, false),
        action("screenshot", "screenshot", screenshot_action, false),
        action("list_windows", "list_windows", kNotBuilt, false),
        action("status", "status", status, false),
        action("wait", "wait", wait_action, false),
        action("notes", "notes", notes_entry, false),
        action("open_app", "open_app", kNotBuilt, true),
        action("app_script", "app_script", kNotBuilt, true),
        action("recipe", "recipe", kNotBuilt, true),
        action("image_edit", "image_edit", kNotBuilt, false),
        action("clean_up", "clean_up", kNotBuilt, false),
        action("software", "software", kNotBuilt, false),
        action("click_text", "click_text", click_text_action, true),
        action("click", "click", click_entry, true),
        action("type_text", "type_text", type_text_entry, true),
        action("press_keys", "press_keys", press_keys_entry, true),
        action("scroll", "scroll", scroll_entry, true),
        action("drag", "drag", drag_entry, true),
        action("copy_text", "copy_text", copy_text_entry, false),
        action("windows", "windows", kNotBuilt, true),
        action("run_actions", "run_actions", run_actions_entry, false),
        action("settings", "settings", settings_entry, false),
        action("approve_action", "approve_action", approve_entry, false),
        action("run_command", "run_command", kNotBuilt, false),
    };
    return table;
}

const std::vector<Handler>& _BATCH_ACTIONS() {
    static const std::vector<Handler> steps = {
        handler("click_text", "click_text", click_text_action),
        handler("click", "click", click_entry),
        handler("type_text", "type_text", type_text_entry),
        handler("press_keys", "press_keys", press_keys_entry),
        handler("scroll", "scroll", scroll_entry),
        handler("move_mouse", "move_mouse", move_mouse_entry),
        handler("drag", "drag", drag_entry),
        handler("wait", "wait", wait_action),
        handler("wait_for_text", "wait_for_text", wait_for_text_action),
        handler("focus_window", "focus_window", kNotBuilt),
        handler("copy_text", "copy_text", copy_text_entry),
        handler("arrange_side_by_side", "arrange_side_by_side", kNotBuilt),
        handler("draw", "draw", draw_entry),
        handler("windows", "windows", kNotBuilt),
    };
    return steps;
}

const Action* find_action(std::string_view name) {
    for (const Action& a : _ACTIONS()) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

const Handler* find_step(std::string_view name) {
    for (const Handler& h : _BATCH_ACTIONS()) {
        if (h.name == name)
            return &h;
    }
    return nullptr;
}

const Handler& read_screen_handler() {
    return find_action("read_screen_text")->handler;
}

}  // namespace hdb::server
