#pragma once
// Numbers written as text in environment variables and marker files.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "text/trim.h"

namespace hdb::settings {

// A decimal number with an optional sign and white space around it; nothing
// for anything else (a fraction for an integer included).
template <class Number>
std::optional<Number> parse_decimal(std::string_view text) {
    const std::string trimmed = text::trim(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace hdb::settings
