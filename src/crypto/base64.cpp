#include "crypto/base64.h"

#include <array>
#include <cstring>

namespace hdb::crypto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotBase64 = -1;

constexpr std::array<int, 256> make_decode_table() {
    std::array<int, 256> table{};
    table.fill(kNotBase64);
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    return table;
}

constexpr std::array<int, 256> kDecode = make_decode_table();

// The two characters of every twelve-bit value.
constexpr std::array<std::array<char, 2>, 4096> make_pair_table() {
    std::array<std::array<char, 2>, 4096> table{};
    for (int i = 0; i < 4096; ++i) {
        table[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
    }
    return table;
}

constexpr std::array<std::array<char, 2>, 4096> kPairs = make_pair_table();

}  // namespace

void write_base64(char* to, std::span<const std::uint8_t> bytes) {
    // Two characters (twelve bits) a look-up: a screenshot's megabytes go
    // out at memory speed.
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, to += 4) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        std::memcpy(to, kPairs[group >> 12].data(), 2);
        std::memcpy(to + 2, kPairs[group & 0xFFF].data(), 2);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = bytes[i] << 16;
        if (rest == 2) {
            group |= bytes[i + 1] << 8;
        }
        to[0] = kAlphabet[group >> 18];
        to[1] = kAlphabet[(group >> 12) & 63];
        to[2] = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        to[3] = '=';
    }
}

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
    // Written in place.
    const size_t at = out.size();
    out.resize(at + base64_size(bytes.size()));
    write_base64(out.data() + at, bytes);
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    append_base64(out, bytes);
    return out;
}

void append_base64(std::string& out, std::string_view bytes) {
    append_base64(out,
                  std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string base64_encode(std::string_view bytes) {
    return base64_encode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last_group = i + 4 == text.size();
        // Padding: "xx==" or "xxx=", and only in the last group.
        size_t padding = 0;
        if (last_group && text[i + 3] == '=') {
            padding = text[i + 2] == '=' ? 2 : 1;
        }
        std::uint32_t group = 0;
        for (size_t j = 0; j < 4 - padding; ++j) {
            const int sextet = kDecode[static_cast<unsigned char>(text[i + j])];
            if (sextet == kNotBase64) {
                return std::nullopt;
            }
            group |= static_cast<std::uint32_t>(sextet) << (18 - 6 * j);
        }
        out += static_cast<char>(group >> 16);
        if (padding < 2) {
            out += static_cast<char>((group >> 8) & 0xFF);
        }
        if (padding < 1) {
            out += static_cast<char>(group & 0xFF);
        }
    }
    return out;
}

}  // namespace hdb::crypto
