#include "server/input_gate.h"

#include "server/result.h"

namespace hdb::server {

namespace {

[[noreturn]] void unbound() {
    throw ToolError(
        "Thao tác này chưa dùng được trong bản dựng này: chưa có lớp kiểm tra an toàn.");
}

InputGate unbound_gate() {
    return {
        [] { unbound(); },
        [](const std::string&, const std::string&, bool, bool) { unbound(); },
        [](const AppCheck&) { unbound(); },
        [] { unbound(); },
        [] { unbound(); },
        []() -> bool { unbound(); },
        [] { unbound(); },
        [](const std::string&, int) -> bool { unbound(); },
        [](const std::string&) -> std::string { unbound(); },
    };
}

}  // namespace

InputGate& input_gate() {
    static InputGate gate = unbound_gate();
    return gate;
}

ScopedInputGate::ScopedInputGate(InputGate replacement) : previous_(input_gate()) {
    input_gate() = std::move(replacement);
}

ScopedInputGate::~ScopedInputGate() {
    input_gate() = std::move(previous_);
}

}  // namespace hdb::server
