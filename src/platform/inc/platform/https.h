#pragma once
// HTTPS requests: one exchange per call, redirects never followed (the
// caller judges every address before it goes there and follows a Location
// itself), TLS 1.2 or later, the server's certificate checked against the
// system's trust store and the host name, no content encoding asked for (the
// body arrives as the server sent it), and a time limit on connecting and on
// each wait for data rather than on the whole transfer. WinHTTP on Windows,
// libcurl with OpenSSL on Linux. Nothing here throws.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hdb::platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpsRequest {
    std::string method = "GET";
    std::string url;        // "https://host[:port]/path?query"; any other scheme fails
    HttpHeaders headers{};  // added to the request; "User-Agent" among them names the client
    std::string body{};     // sent as it is, with its Content-Length, when not empty
    double timeout_seconds = 60;
};

// The status and headers of a response.
struct HttpsHead {
    int status = 0;
    HttpHeaders headers{};  // in the order received
    // The first value of the header `name`, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

enum class HttpsOutcome {
    Done,     // the whole body arrived
    Stopped,  // a sink asked to stop
    Failed,   // no answer, or the transfer broke off (see `error`)
};

struct HttpsResult {
    HttpsOutcome outcome = HttpsOutcome::Failed;
    std::string error{};  // short English reason when Failed
    HttpsHead head{};     // status 0 when no answer came
};

// Sees the head once, before any of the body; false stops the exchange.
using HttpsHeadSink = std::function<bool(const HttpsHead&)>;
// Takes the body piece by piece as it arrives; false stops the exchange.
using HttpsBodySink = std::function<bool(std::string_view piece)>;

HttpsResult https_exchange(const HttpsRequest& request, const HttpsHeadSink& on_head,
                           const HttpsBodySink& on_body);

// A small answer in memory (a JSON reply): fails with "answer too large" once
// the body passes `max_body` bytes. Any status counts as an answer.
struct HttpsReply {
    bool ok = false;
    std::string error{};
    HttpsHead head{};
    std::string body{};
};

HttpsReply https_fetch(const HttpsRequest& request, size_t max_body = size_t{1} << 20);

// For tests that serve HTTPS on the loopback: trusts the certificate
// authority in the PEM file as well as the system's, while the object lives
// (the native client adds it to its trust bundle; on Windows it goes into the
// current user's root store and is taken out again).
class ExtraTrustedAuthority {
  public:
    explicit ExtraTrustedAuthority(const std::string& pem_path);
    ~ExtraTrustedAuthority();
    ExtraTrustedAuthority(const ExtraTrustedAuthority&) = delete;
    ExtraTrustedAuthority& operator=(const ExtraTrustedAuthority&) = delete;
    bool trusted() const { return trusted_; }

  private:
    bool trusted_ = false;
    std::string certificate_{};  // DER bytes, to find it again (Windows)
};

}  // namespace hdb::platform
