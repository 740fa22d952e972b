#include "maintenance/address.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "maintenance/downloads.h"
#include "maintenance/errors.h"
#include "platform/paths.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::maintenance {

namespace {

constexpr std::string_view kHttpsOnly = "Chỉ tải qua https:// (đường dẫn an toàn).";
constexpr std::string_view kNoLogin =
    "Đường dẫn có tên đăng nhập/mật khẩu (user@...) không được dùng.";
constexpr std::string_view kNotLocal =
    "Chỉ tải từ trang web trên mạng, không tải từ máy nội bộ (localhost, 192.168..., 10...).";
constexpr std::string_view kInternational =
    "Tên trang web có ký tự ngoài chữ Latin không dấu, số, '-' và '.' (tên miền quốc tế): hãy dùng "
    "dạng xn--... của tên đó.";
constexpr std::string_view kFolder =
    "Đường dẫn trỏ tới thư mục, không phải tệp bộ cài. Lấy đường dẫn tải trực tiếp của tệp.";

std::atomic<bool> loopback_allowed{false};

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

// The host characters that mean the same to every resolver: ASCII letters,
// digits, "-", "_" and "." (names in other scripts come as "xn--" names),
// and inside brackets the hexadecimal digits, ":" and "." of an IPv6 literal.
bool plain_host(std::string_view host, bool bracketed) {
    for (char c : host) {
        const bool name_char = is_alpha(c) || is_digit(c) || c == '-' || c == '_' || c == '.';
        if (!(name_char || (bracketed && c == ':'))) {
            return false;
        }
    }
    return true;
}

// The host with the full-width forms and the ideographic full stops that
// resolvers read as ASCII written so, in lower case.
std::string ascii_forms(std::string_view host) {
    std::string out;
    for (char32_t c : text::to_u32(host)) {
        if (c >= 0xFF01 && c <= 0xFF5E) {
            c -= 0xFEE0;
        } else if (c == 0x3002 || c == 0xFF61) {
            c = U'.';
        }
        text::append_utf8(out, c);
    }
    return lower_ascii(out);
}

// One part of a lenient IPv4 form: decimal, octal after a leading 0,
// hexadecimal after 0x.
std::optional<uint64_t> ipv4_part(std::string_view part) {
    if (part.empty()) {
        return std::nullopt;
    }
    unsigned base = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        base = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        base = 8;
        part.remove_prefix(1);
    }
    uint64_t value = 0;
    for (char c : part) {
        unsigned digit = 0;
        if (is_digit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        if (digit >= base) {
            return std::nullopt;
        }
        value = value * base + digit;
        if (value > 0xFFFFFFFFull) {
            return std::nullopt;
        }
    }
    return value;
}

// An IPv4 address in every form the system's resolvers read (inet_aton):
// one to four parts, the last filling the remaining bytes.
std::optional<uint32_t> parse_ipv4(std::string_view host) {
    std::array<uint64_t, 4> parts{};
    size_t count = 0;
    while (true) {
        if (count == 4) {
            return std::nullopt;
        }
        const size_t dot = host.find('.');
        const auto part = ipv4_part(host.substr(0, dot));
        if (!part) {
            return std::nullopt;
        }
        parts[count++] = *part;
        if (dot == std::string_view::npos) {
            break;
        }
        host.remove_prefix(dot + 1);
    }
    uint64_t address = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        if (parts[i] > 255) {
            return std::nullopt;
        }
        address |= parts[i] << (24 - 8 * i);
    }
    const uint64_t room = 8 * (5 - count);
    const uint64_t last = parts[count - 1];
    if (room < 32 && last >= (uint64_t{1} << room)) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(address | last);
}

bool in_v4(uint32_t address, uint32_t network, int bits) {
    const uint32_t mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
    return (address & mask) == network;
}

uint32_t v4(unsigned a, unsigned b, unsigned c, unsigned d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Not globally reachable by the IANA IPv4 special-purpose registry
// (multicast counts as global).
bool local_v4(uint32_t a) {
    if (a == v4(192, 0, 0, 9) || a == v4(192, 0, 0, 10)) {
        return false;
    }
    static const std::pair<uint32_t, int> kRanges[] = {
        {v4(0, 0, 0, 0), 8},       {v4(10, 0, 0, 0), 8},     {v4(100, 64, 0, 0), 10},
        {v4(127, 0, 0, 0), 8},     {v4(169, 254, 0, 0), 16}, {v4(172, 16, 0, 0), 12},
        {v4(192, 0, 0, 0), 24},    {v4(192, 0, 2, 0), 24},   {v4(192, 168, 0, 0), 16},
        {v4(198, 18, 0, 0), 15},   {v4(198, 51, 100, 0), 24}, {v4(203, 0, 113, 0), 24},
        {v4(240, 0, 0, 0), 4},     {v4(255, 255, 255, 255), 32},
    };
    for (const auto& [network, bits] : kRanges) {
        if (in_v4(a, network, bits)) {
            return true;
        }
    }
    return false;
}

using V6 = std::array<uint8_t, 16>;

std::optional<V6> parse_ipv6(std::string_view text) {
    std::vector<uint16_t> head;
    std::vector<uint16_t> tail;
    bool gap = false;
    std::optional<uint32_t> embedded;
    if (text.starts_with("::")) {
        gap = true;
        text.remove_prefix(2);
    }
    while (!text.empty()) {
        const size_t colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        if (piece.find('.') != std::string_view::npos) {
            // Dotted IPv4 in the last 32 bits: strict form only.
            if (colon != std::string_view::npos) {
                return std::nullopt;
            }
            const auto parsed = parse_ipv4(piece);
            if (!parsed || std::count(piece.begin(), piece.end(), '.') != 3) {
                return std::nullopt;
            }
            embedded = parsed;
            break;
        }
        if (piece.empty() || piece.size() > 4) {
            return std::nullopt;
        }
        uint16_t value = 0;
        for (char c : piece) {
            const auto digit = ipv4_part(std::string("0x") + c);
            if (!digit) {
                return std::nullopt;
            }
            value = static_cast<uint16_t>(value * 16 + *digit);
        }
        (gap ? tail : head).push_back(value);
        if (colon == std::string_view::npos) {
            break;
        }
        text.remove_prefix(colon + 1);
        if (text.starts_with(':')) {
            if (gap) {
                return std::nullopt;
            }
            gap = true;
            text.remove_prefix(1);
        } else if (text.empty()) {
            return std::nullopt;
        }
    }
    const size_t words = head.size() + tail.size() + (embedded ? 2 : 0);
    if (words > 8 || (!gap && words != 8) || (gap && words == 8)) {
        return std::nullopt;
    }
    std::vector<uint16_t> all = head;
    all.resize(all.size() + (8 - words), 0);
    all.insert(all.end(), tail.begin(), tail.end());
    if (embedded) {
        all.push_back(static_cast<uint16_t>(*embedded >> 16));
        all.push_back(static_cast<uint16_t>(*embedded & 0xFFFF));
    }
    V6 bytes{};
    for (size_t i = 0; i < 8; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(all[i] >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(all[i] & 0xFF);
    }
    return bytes;
}

bool in_v6(const V6& a, std::initializer_list<uint8_t> prefix, int bits) {
    V6 network{};
    std::copy(prefix.begin(), prefix.end(), network.begin());
    for (int bit = 0; bit < bits; ++bit) {
        const int byte = bit / 8;
        const int mask = 0x80 >> (bit % 8);
        if ((a[byte] & mask) != (network[byte] & mask)) {
            return false;
        }
    }
    return true;
}

// Not globally reachable by the IANA IPv6 registry; the forms that carry an
// IPv4 address (mapped, compatible, NAT64) also when that address is local.
bool local_v6(const V6& a) {
    const uint32_t low = (uint32_t{a[12]} << 24) | (uint32_t{a[13]} << 16) |
                         (uint32_t{a[14]} << 8) | a[15];
    if ((in_v6(a, {}, 96) || in_v6(a, {0, 0x64, 0xff, 0x9b}, 96)) && local_v4(low)) {
        return true;
    }
    return in_v6(a, {}, 128) || in_v6(a, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 128) ||
           in_v6(a, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}, 96) ||
           in_v6(a, {0, 0x64, 0xff, 0x9b, 0, 1}, 48) || in_v6(a, {1, 0}, 64) ||
           in_v6(a, {0x20, 0x01}, 23) || in_v6(a, {0x20, 0x01, 0x0d, 0xb8}, 32) ||
           in_v6(a, {0xfc}, 7) || in_v6(a, {0xfe, 0x80}, 10) || in_v6(a, {0xfe, 0xc0}, 10);
}

// The decoded path: %XX escapes as bytes, invalid UTF-8 as U+FFFD.
std::string percent_decode(std::string_view text) {
    const auto hex = [](char c) -> int {
        if (is_digit(c)) {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return text::sanitize_utf8(bytes);
}

}  // namespace

ScopedLoopbackForTests::ScopedLoopbackForTests() : before_(loopback_allowed) {
    loopback_allowed = true;
}

ScopedLoopbackForTests::~ScopedLoopbackForTests() {
    loopback_allowed = before_;
}

std::optional<Address> parse_address(std::string_view url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) {
            return std::nullopt;
        }
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(url[0])) {
        return std::nullopt;
    }
    for (char c : url.substr(0, colon)) {
        if (!(is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')) {
            return std::nullopt;
        }
    }
    Address address;
    address.scheme = lower_ascii(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t end = rest.find_first_of("/?#");
        address.authority = std::string(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
    std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    const size_t last_slash = path.rfind('/');
    const size_t params = path.find(';', last_slash == std::string_view::npos ? 0 : last_slash);
    address.path = std::string(path.substr(0, params));

    std::string_view host = address.authority;
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) {
        host.remove_prefix(at + 1);
    }
    if (host.starts_with('[')) {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) {
            address.host = std::string(host);  // judged below: never a plain host
        } else {
            address.host = lower_ascii(host.substr(1, close - 1));
            if (close + 1 < host.size() && host[close + 1] == ':') {
                address.port = std::string(host.substr(close + 2));
            }
        }
    } else {
        const size_t port = host.find(':');
        address.host = lower_ascii(host.substr(0, port));
        if (port != std::string_view::npos) {
            address.port = std::string(host.substr(port + 1));
        }
    }
    return address;
}

bool is_local_host(std::string_view host) {
    while (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);  // "localhost." is localhost
    }
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty() || host == "localhost") {
        return true;
    }
    for (const std::string_view end : {".localhost", ".local", ".internal", ".lan"}) {
        if (host.ends_with(end)) {
            return true;
        }
    }
    if (host.find('.') == std::string_view::npos) {
        return true;
    }
    if (const auto v4_address = parse_ipv4(host)) {
        return local_v4(*v4_address);
    }
    if (host.find(':') != std::string_view::npos) {
        const auto v6_address = parse_ipv6(host);
        return !v6_address || local_v6(*v6_address);
    }
    return false;
}

Address check_address(std::string_view url) {
    const std::optional<Address> address = parse_address(text::trim(url));
    if (!address || address->scheme != "https" || address->authority.empty()) {
        throw ValueError(std::string(kHttpsOnly));
    }
    if (address->authority.find('@') != std::string::npos) {
        throw ValueError(std::string(kNoLogin));
    }
    const bool bracketed = address->authority.starts_with('[');
    const bool loopback_test = loopback_allowed && address->host == "127.0.0.1";
    if (!plain_host(address->host, bracketed)) {
        // Refused either way, as resolvers may read the name another way; a
        // name in another script is told so, unless it reads as a local one.
        const bool other_script = std::any_of(address->host.begin(), address->host.end(),
                                              [](char c) { return (c & 0x80) != 0; });
        const std::string read = ascii_forms(address->host);
        const bool local = plain_host(read, bracketed) && is_local_host(read);
        throw ValueError(std::string(other_script && !local ? kInternational : kNotLocal));
    }
    if (is_local_host(address->host) && !loopback_test) {
        throw ValueError(std::string(kNotLocal));
    }
    return *address;
}

std::string suffix_of(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return {};
    }
    return text::to_lower(name.substr(dot));
}

bool has_installer_suffix(std::string_view name) {
    const std::string lower = text::to_lower(name);
    for (const std::string_view ext : kInstallerExts) {
        if (lower.ends_with(ext)) {
            return true;
        }
    }
    return false;
}

std::string installer_suffix_list() {
    std::string list;
    for (const std::string_view ext : kInstallerExts) {
        list += list.empty() ? "" : ", ";
        list += ext;
    }
    return list;
}

std::string clean_file_name(std::string_view name) {
    std::string cleaned;
    for (const char32_t c : text::to_u32(name)) {
        const bool refused = c < 0x20 || c == U'<' || c == U'>' || c == U':' || c == U'"' ||
                             c == U'/' || c == U'\\' || c == U'|' || c == U'?' || c == U'*';
        text::append_utf8(cleaned, refused ? U'_' : c);
    }
    // Windows opens the device, not a file, for these stems whatever the
    // suffix ("NUL.exe", "com1 .msi").
    std::string stem = text::to_lower(cleaned.substr(0, cleaned.find('.')));
    while (!stem.empty() && stem.back() == ' ') {
        stem.pop_back();
    }
    static constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$",
                                                    "conout$"};
    bool device = std::find(std::begin(kDevices), std::end(kDevices), stem) != std::end(kDevices);
    if ((stem.starts_with("com") || stem.starts_with("lpt"))) {
        const std::string_view number = std::string_view(stem).substr(3);
        device = device || (number.size() == 1 && is_digit(number[0])) || number == "\u00B9" ||
                 number == "\u00B2" || number == "\u00B3";
    }
    if (device) {
        cleaned = "_" + cleaned;
    }
    return text::cut(cleaned, 150);
}

std::string check_url(std::string_view url) {
    const Address address = check_address(url);
    if (address.path.ends_with('/')) {
        throw ValueError(std::string(kFolder));
    }
    const std::string name = clean_file_name(platform::file_name(percent_decode(address.path)));
    const std::string suffix = suffix_of(name);
    const bool page = std::find(std::begin(kDownloadPageExts), std::end(kDownloadPageExts),
                                suffix) != std::end(kDownloadPageExts);
    if (!suffix.empty() && !has_installer_suffix(name) && !page) {
        throw ValueError("tệp '" + name + "' không phải bộ cài (" + installer_suffix_list() + ").");
    }
    return name;
}

std::string resolve_reference(const std::string& base, std::string_view reference) {
    const std::string ref = text::trim(reference);
    const auto base_address = parse_address(base);
    const size_t colon = ref.find(':');
    const size_t delimiter = ref.find_first_of("/?#");
    if ((colon != std::string::npos && (delimiter == std::string::npos || colon < delimiter) &&
         colon > 0 && is_alpha(ref[0])) ||
        !base_address) {
        return ref;  // absolute already
    }
    const std::string origin = base_address->scheme + "://" + base_address->authority;
    if (ref.starts_with("//")) {
        return base_address->scheme + ":" + ref;
    }
    if (ref.starts_with('/')) {
        return origin + ref;
    }
    // The base's path and query, without its fragment.
    const size_t start = base.find(base_address->authority) + base_address->authority.size();
    std::string_view tail = std::string_view(base).substr(start);
    tail = tail.substr(0, tail.find('#'));
    if (ref.starts_with('#')) {
        return origin + std::string(tail) + ref;
    }
    const std::string_view path = tail.substr(0, tail.find('?'));
    if (ref.starts_with('?')) {
        return origin + std::string(path) + ref;
    }
    const size_t slash = path.rfind('/');
    return origin + std::string(slash == std::string_view::npos ? "/" : path.substr(0, slash + 1)) +
           ref;
}

}  // namespace hdb::maintenance
