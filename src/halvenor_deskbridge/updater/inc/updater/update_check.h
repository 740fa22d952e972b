#pragma once
// The maker's update service: one JSON POST tried on its base addresses in
// order, the version comparison, and the question whether a version newer
// than this one is offered. Blocking, no state between calls, nothing
// written, never touches a window.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace hdb::updater {

// A check or a download that failed; the text says why.
class UpdateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kProduct = "deskbridge";
inline constexpr std::string_view kUpdatePath = "/api/v1/update";
inline constexpr std::string_view kChannel = "stable";
inline constexpr double kCheckTimeout = 8.0;

// The maker's two update servers, tried in this order.
const std::vector<std::string>& update_bases();

// "HalvenorDeskbridge/" + the running version.
std::string user_agent();

// Whether a base address is asked at all: only https bases are.
bool is_usable_base(std::string_view base);

// What one POST gave.
struct PostAnswer {
    // A success status: the body parsed (an empty body counts as {}).
    // Another status: the body when it is a JSON object, else {}.
    // No base answered: {"status": "offline", "error": "network"}.
    bool ok = false;
    json::Value answer;
};

// Sends `body` as JSON to `path` on each usable base in turn until one
// answers with a status; redirects are answers like any other and are not
// followed. A success whose body is not JSON counts as no answer. A reply
// that breaks off after its head throws UpdateError at once.
PostAnswer post(const std::vector<std::string>& bases, std::string_view path,
                const json::Value& body, double timeout = kCheckTimeout);

// -1, 0 or 1 as `a` is older than, equal to or newer than `b`: the runs of
// digits compared as numbers, left to right, the shorter list padded with
// zeros; every other character only separates.
int cmp_versions(std::string_view a, std::string_view b);

std::string client_os();    // "win"
std::string client_arch();  // "arm64" or "x64"

// The request: product, version, os, arch, channel.
json::Value update_request();

// The offered "latest" record, as received, when the service offers a
// version newer than this one with its "version" and "url" set; nothing
// when it answered without such an offer. Throws UpdateError when no base
// answered or the service answered with an error status.
std::optional<json::Value> check_update(double timeout = kCheckTimeout,
                                        const std::vector<std::string>& bases = update_bases());

// The text of a version field: a text as it is, a number as its decimal
// text, anything else empty.
std::string version_text(const json::Value* value);

}  // namespace hdb::updater
