#include "front/pending_actions.h"

namespace hdb::server::actions {

const Action& app_script() {
    static const Action action{
        .name = "app_script",
        .params = {required("app", Type::text()), required("code", Type::text()),
                   optional("timeout", Type::integer(), 60),
                   optional("language", Type::choice({"auto", "applescript", "javascript"}),
                            "auto")},
        .run = not_built("app_script"),
        .gate = Gate::in_handler,
        .read_after = true,
    };
    return action;
}

const Action& recipe() {
    static const Action action{
        .name = "recipe",
        .params = {optional("save", Type::text(), ""), optional("app", Type::text(), ""),
                   optional("code", Type::text(), ""), optional("note", Type::text(), ""),
                   optional("run", Type::text(), ""),
                   optional("values", Type::or_null(Type::object()), nullptr),
                   optional("list", Type::boolean(), false), optional("delete", Type::text(), ""),
                   optional("timeout", Type::integer(), 60)},
        .run = not_built("recipe"),
        .gate = Gate::in_handler,
        .read_after = true,
    };
    return action;
}

const Action& image_edit() {
    static const Action action{
        .name = "image_edit",
        .params = {required("file", Type::text()), required("ops", Type::list_of(Type::object())),
                   optional("out", Type::text(), ""), optional("quality", Type::integer(), 92),
                   optional("preview", Type::boolean(), true)},
        .run = not_built("image_edit"),
        .gate = Gate::in_handler,
    };
    return action;
}

const Action& clean_up() {
    static const Action action{
        .name = "clean_up",
        .params = {optional("what", Type::or_null(Type::list_of(Type::text())), nullptr),
                   optional("scan_only", Type::boolean(), false)},
        .run = not_built("clean_up"),
        .gate = Gate::in_handler,
    };
    return action;
}

const Action& software() {
    static const Action action{
        .name = "software",
        .params = {optional("action",
                            Type::choice({"search", "install", "uninstall", "status", "download",
                                          "run_installer"}),
                            "status"),
                   optional("name", Type::text(), ""), optional("id", Type::text(), ""),
                   optional("url", Type::text(), ""), optional("file", Type::text(), "")},
        .run = not_built("software"),
        .gate = Gate::in_handler,
    };
    return action;
}

const Action& run_command() {
    static const Action action{
        .name = "run_command",
        .params = {required("command", Type::text()), optional("cwd", Type::text(), ""),
                   optional("timeout", Type::integer(), 60)},
        .run = not_built("run_command"),
        .gate = Gate::in_handler,
    };
    return action;
}

}  // namespace hdb::server::actions
