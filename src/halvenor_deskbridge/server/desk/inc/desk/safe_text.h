#pragma once
// Text from the AI made fit to be echoed in a refusal or a confirmation.
#include <string>
#include <string_view>

namespace hdb::server {

// The text with every control character other than tab, line feed and
// carriage return (0-8, 11, 12, 14-31 and 127) shown as "?".
std::string safe_text(std::string_view text);

}  // namespace hdb::server
