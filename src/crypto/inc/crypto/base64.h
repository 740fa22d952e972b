#pragma once
// Standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hdb::crypto {

std::string base64_encode(std::string_view bytes);
std::string base64_encode(std::span<const std::uint8_t> bytes);

// The decoded bytes, or nullopt unless the text is whole groups of four
// alphabet characters with "=" padding only at the end (no white space).
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace hdb::crypto
