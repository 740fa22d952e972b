#include "platform/https.h"

#include <algorithm>
#include <cctype>

namespace hdb::platform {

std::optional<std::string> HttpsHead::header(std::string_view name) const {
    const auto same = [&](const std::string& other) {
        return std::equal(other.begin(), other.end(), name.begin(), name.end(),
                          [](unsigned char a, unsigned char b) {
                              return std::tolower(a) == std::tolower(b);
                          });
    };
    for (const auto& [key, value] : headers) {
        if (same(key)) {
            return value;
        }
    }
    return std::nullopt;
}

HttpsReply https_fetch(const HttpsRequest& request, size_t max_body) {
    HttpsReply reply;
    bool too_large = false;
    const HttpsResult result = https_exchange(
        request, [](const HttpsHead&) { return true; },
        [&](std::string_view piece) {
            if (reply.body.size() + piece.size() > max_body) {
                too_large = true;
                return false;
            }
            reply.body.append(piece);
            return true;
        });
    reply.head = result.head;
    reply.ok = result.outcome == HttpsOutcome::Done;
    reply.error = too_large ? "answer too large" : result.error;
    if (!reply.ok) {
        reply.body.clear();
    }
    return reply;
}

}  // namespace hdb::platform
