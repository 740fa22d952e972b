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
// Appends the Base64 text of `bytes` to `out`, written in place: a caller
// that reserved room for it (base64_size) makes the text where it stays.
void append_base64(std::string& out, std::string_view bytes);
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);
// The length of the Base64 text of `count` bytes.
constexpr std::size_t base64_size(std::size_t count) {
    return (count + 2) / 3 * 4;
}
// Writes the base64_size(bytes.size()) characters of the Base64 text of
// `bytes` at `to`: stretches of one text can be written apart, each from
// bytes that begin at a multiple of three.
void write_base64(char* to, std::span<const std::uint8_t> bytes);

// The decoded bytes, or nullopt unless the text is whole groups of four
// alphabet characters with "=" padding only at the end (no white space).
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace hdb::crypto
