#pragma once
// The typed-value validator: converts a JSON value to a declared type,
// leniently where a reader would (a number in a text, a whole float for an
// integer), or names the first failure by its kind.
#include <string>
#include <variant>

#include "core/types.h"
#include "json/value.h"

namespace hdb::server {

struct Failure {
    // "int_parsing", "int_type", "int_from_float", "float_parsing",
    // "float_type", "bool_parsing", "bool_type", "string_type", "list_type",
    // "dict_type", "literal_error".
    std::string kind;
    // For literal_error: the allowed values, "'a', 'b' or 'c'".
    std::string expected;
};

using Checked = std::variant<json::Value, Failure>;

Checked validate(const Type& type, const json::Value& value);

}  // namespace hdb::server
