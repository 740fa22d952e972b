#include <stdexcept>

#include "core/action.h"

namespace hdb::server {

const json::Value& Args::value(std::string_view name) const {
    const json::Value* v = values_.find(name);
    if (v == nullptr) {
        throw std::logic_error("undeclared parameter " + std::string(name));
    }
    return *v;
}

double Args::number(std::string_view name) const {
    const json::Value& v = value(name);
    return v.is_int() ? static_cast<double>(v.as_int()) : v.as_float();
}

std::optional<std::string> Args::opt_text(std::string_view name) const {
    return is_null(name) ? std::nullopt : std::optional(text(name));
}

std::optional<int64_t> Args::opt_integer(std::string_view name) const {
    return is_null(name) ? std::nullopt : std::optional(integer(name));
}

std::optional<bool> Args::opt_boolean(std::string_view name) const {
    return is_null(name) ? std::nullopt : std::optional(boolean(name));
}

std::vector<std::string> Args::texts(std::string_view name) const {
    std::vector<std::string> out;
    const json::Value& v = value(name);
    if (v.is_array()) {
        for (const auto& item : v.as_array()) {
            out.push_back(item.as_string());
        }
    }
    return out;
}

}  // namespace hdb::server
