#pragma once
// Reading and judging download addresses.
#include <optional>
#include <string>
#include <string_view>

namespace hdb::maintenance {

// An address split by the generic syntax.
struct Address {
    std::string scheme;     // lower case
    std::string authority;  // between "//" and the path
    std::string path;       // up to the query, the fragment and the last segment's ";" part
    std::string host;       // lower case, without port and brackets
    std::optional<std::string> port;  // the text after ":" when one is given
};

// Nothing for a text that is no absolute address we would fetch: no scheme,
// white space or control characters inside.
std::optional<Address> parse_address(std::string_view url);

// The checks every address passes before it is fetched, redirects included:
// https, a host, no user name, a host that is not local. Throws ValueError.
Address check_address(std::string_view url);

// `reference` (a Location header) read against `base`.
std::string resolve_reference(const std::string& base, std::string_view reference);

// The suffix of a name from its last "." in lower case; empty when there is
// none (no ".", only a leading one, or a final one).
std::string suffix_of(std::string_view name);

// Tests only: lets addresses on 127.0.0.1 through the host check for the
// lifetime of the object, so that downloads can be tested against a server
// on the loopback.
class ScopedLoopbackForTests {
  public:
    ScopedLoopbackForTests();
    ~ScopedLoopbackForTests();
    ScopedLoopbackForTests(const ScopedLoopbackForTests&) = delete;
    ScopedLoopbackForTests& operator=(const ScopedLoopbackForTests&) = delete;

  private:
    bool before_;  // put back at the end, so that guards may nest
};

}  // namespace hdb::maintenance
