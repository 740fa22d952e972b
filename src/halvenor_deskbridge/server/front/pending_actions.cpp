#include "front/pending_actions.h"

namespace hdb::server::actions {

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

}  // namespace hdb::server::actions
