#pragma once
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "json/value.h"

namespace hdb::json {

struct ParseLimits {
    size_t max_bytes = 64u << 20;
    int max_depth = 256;
};

// Malformed text, a byte-order mark, invalid UTF-8, or a limit passed.
class ParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses one JSON document (RFC 8259; surrounding white space allowed).
Value parse(std::string_view text, const ParseLimits& limits = {});

}  // namespace hdb::json
