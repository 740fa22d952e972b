#pragma once
// The declaration of an action or batch step: its name, its parameters with
// types and defaults, its handler, whether the stop gate comes first and
// whether read_after applies. Each action is declared once, beside its
// handler; the tool's table and the batch runner list the declarations.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/types.h"
#include "json/value.h"

namespace hdb::server {

struct Param {
    std::string name;
    Type type;
    std::optional<json::Value> default_value;  // none: required
};

inline Param required(std::string name, Type type) {
    return {std::move(name), std::move(type), std::nullopt};
}
inline Param optional(std::string name, Type type, json::Value default_value) {
    return {std::move(name), std::move(type), std::move(default_value)};
}

// The converted values of one call, every declared parameter present (the
// default standing in for a key the caller left out). The accessors read the
// kinds that the declared types guarantee.
class Args {
  public:
    explicit Args(json::Object values) : values_(std::move(values)) {}

    const json::Value& value(std::string_view name) const;
    bool is_null(std::string_view name) const { return value(name).is_null(); }
    const std::string& text(std::string_view name) const { return value(name).as_string(); }
    int64_t integer(std::string_view name) const { return value(name).as_int(); }
    double number(std::string_view name) const;
    bool boolean(std::string_view name) const { return value(name).as_bool(); }
    std::optional<std::string> opt_text(std::string_view name) const;
    std::optional<int64_t> opt_integer(std::string_view name) const;
    std::optional<bool> opt_boolean(std::string_view name) const;
    // A list of texts; empty for null.
    std::vector<std::string> texts(std::string_view name) const;
    const json::Object& all() const { return values_; }

  private:
    json::Object values_;
};

inline constexpr std::string_view kToolName = "halvenor_computer";

using Run = std::function<Result(const Args&)>;

// Who passes the stop gate. The default is the runner, so a declaration that
// says nothing is gated.
enum class Gate {
    // The runner, after binding the arguments and before the handler.
    StopFirst,
    // The handler itself: through guard() once it has checked its own
    // arguments (the input actions), or only on the paths that change
    // something where a stopped user must still be answered (status,
    // settings).
    InHandler,
};

struct Action {
    std::string name;
    std::vector<Param> params;
    Run run;
    Gate gate = Gate::StopFirst;
    bool read_after = false;  // accepts read_after: a screen reading follows
};

// A value of the right kind that a handler cannot use, or a look-up that
// missed: `kind` is "TypeError", "ValueError", "KeyError" or "IndexError".
// `call_action` turns it into a refusal that names the action.
class BadValue : public std::runtime_error {
  public:
    BadValue(std::string kind, const std::string& message)
        : std::runtime_error(message), kind_(std::move(kind)) {}
    const std::string& kind() const { return kind_; }

  private:
    std::string kind_;
};

// Binds `args` to the action's parameters by name, converts each value to
// its declared type, calls `before_run` (when set) and runs the handler.
// `name` is the action name shown in the texts (the declared name when
// empty). Throws ToolError for arguments that do not fit and for BadValue;
// other errors pass unchanged. Callers that serve the AI use run_action
// (gate/run.h), which adds the stop gate the declaration states.
Result call_action(const Action& action, const json::Object& args, std::string_view name = {},
                   const std::function<void()>& before_run = {});

// The values of `args` converted to the declared types, same keys and order.
// Throws ToolError for the first value that fails.
json::Object coerce_args(const Action& action, const json::Object& args);

// Every floating-point number of `v`, at any depth of lists, rounded to the
// nearest integer (halves to even). Numbers outside the integer range stay
// floats, so that the validator refuses them instead of a conversion
// overflowing.
json::Value round_floats(const json::Value& v);

}  // namespace hdb::server
