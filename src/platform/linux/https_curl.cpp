// The HTTPS client on libcurl (OpenSSL): one easy handle per exchange.
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/https.h"

namespace hdb::platform {

namespace {

struct EasyFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The certificate authorities that tests add, as a PEM file path.
struct ExtraTrust {
    std::mutex lock;
    std::string pem_path;
};

ExtraTrust& extra_trust() {
    static ExtraTrust trust;
    return trust;
}

void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Exchange {
    CURL* handle = nullptr;
    const HttpsHeadSink* on_head = nullptr;
    const HttpsBodySink* on_body = nullptr;
    HttpsHead head;
    bool head_delivered = false;
    bool stopped = false;

    bool deliver_head() {
        head_delivered = true;
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        head.status = static_cast<int>(status);
        stopped = !(*on_head)(head);
        return !stopped;
    }
};

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

size_t take_header(char* data, size_t size, size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::string_view line = trim(std::string_view(data, size * count));
    if (line.starts_with("HTTP/")) {
        exchange.head.headers.clear();  // a new response (after "100 Continue")
    } else if (line.empty()) {
        // The end of a head: the caller judges it before any of the body.
        long status = 0;
        curl_easy_getinfo(exchange.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && !exchange.head_delivered && !exchange.deliver_head()) {
            return 0;
        }
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        exchange.head.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                           std::string(trim(line.substr(colon + 1))));
    }
    return size * count;
}

size_t take_body(char* data, size_t size, size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    if (!exchange.head_delivered && !exchange.deliver_head()) {
        return 0;
    }
    if (!(*exchange.on_body)(std::string_view(data, size * count))) {
        exchange.stopped = true;
        return 0;
    }
    return size * count;
}

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

HttpsResult https_exchange(const HttpsRequest& request, const HttpsHeadSink& on_head,
                           const HttpsBodySink& on_body) {
    HttpsResult result;
    global_init();
    const std::unique_ptr<CURL, EasyFree> handle(curl_easy_init());
    if (!handle) {
        result.error = "cannot start the HTTPS client";
        return result;
    }
    CURL* curl = handle.get();
    std::unique_ptr<curl_slist, ListFree> headers;
    for (const auto& [name, value] : request.headers) {
        if (has_line_break(name) || has_line_break(value) || name.empty()) {
            result.error = "bad request header";
            return result;
        }
        const std::string line = name + ": " + value;
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) {
            result.error = "out of memory";
            return result;
        }
        static_cast<void>(headers.release());
        headers.reset(grown);
    }
    Exchange exchange{curl, &on_head, &on_body, {}, false, false};
    char error_text[CURL_ERROR_SIZE] = {};
    const long timeout_ms = static_cast<long>(request.timeout_seconds * 1000);
    const long timeout_s = std::max(1L, static_cast<long>(request.timeout_seconds));

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Straight to the server: the native build has no system proxy setting.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    // A read that waits longer than the limit: less than one byte a second
    // over that long.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout_s);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, take_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    if (!request.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    }
    if (request.method != "GET" || !request.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    std::string extra_pem;
    {
        ExtraTrust& trust = extra_trust();
        const std::lock_guard hold(trust.lock);
        extra_pem = trust.pem_path;
    }
    if (!extra_pem.empty()) {
        // The system's folder of authorities stays in use beside this file.
        curl_easy_setopt(curl, CURLOPT_CAINFO, extra_pem.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs");
    }

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK && !exchange.head_delivered) {
        exchange.deliver_head();  // an answer without a body
    }
    result.head = exchange.head;
    if (exchange.stopped) {
        result.outcome = HttpsOutcome::Stopped;
    } else if (code == CURLE_OK) {
        result.outcome = HttpsOutcome::Done;
    } else {
        result.error = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    }
    return result;
}

ExtraTrustedAuthority::ExtraTrustedAuthority(const std::string& pem_path) {
    ExtraTrust& trust = extra_trust();
    const std::lock_guard hold(trust.lock);
    trust.pem_path = pem_path;
    trusted_ = true;
}

ExtraTrustedAuthority::~ExtraTrustedAuthority() {
    ExtraTrust& trust = extra_trust();
    const std::lock_guard hold(trust.lock);
    trust.pem_path.clear();
}

}  // namespace hdb::platform
