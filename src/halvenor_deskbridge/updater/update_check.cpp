// The update service client.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "json/number_text.h"
#include "json/parse.h"
#include "json/write.h"
#include "platform/https.h"
#include "platform/machine.h"
#include "settings/identity.h"
#include "updater/update_check.h"

namespace hdb::updater {

namespace {

// The answer of a base that did not answer.
PostAnswer offline() {
    json::Object o;
    o.set("status", "offline");
    o.set("error", "network");
    return {false, json::Value(std::move(o))};
}

std::optional<json::Value> parsed(std::string_view body) {
    try {
        return json::parse(body.empty() ? std::string_view("{}") : body);
    } catch (const json::ParseError&) {
        return std::nullopt;
    }
}

// Whether a body is as long as its head announced; a client may hand over
// what came before the connection closed early without a word.
bool complete(const platform::HttpsReply& reply) {
    const std::optional<std::string> length = reply.head.header("Content-Length");
    if (!length) {
        return true;
    }
    uint64_t announced = 0;
    const auto read = std::from_chars(length->data(), length->data() + length->size(), announced);
    return read.ec != std::errc() || read.ptr != length->data() + length->size() ||
           announced == reply.body.size();
}

// The runs of digits of a version, without their leading zeros.
std::vector<std::string> numbers_of(std::string_view version) {
    std::vector<std::string> numbers;
    size_t i = 0;
    while (i < version.size()) {
        if (std::isdigit(static_cast<unsigned char>(version[i])) == 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < version.size() &&
               std::isdigit(static_cast<unsigned char>(version[end])) != 0) {
            ++end;
        }
        std::string_view run = version.substr(i, end - i);
        while (run.size() > 1 && run.front() == '0') {
            run.remove_prefix(1);
        }
        numbers.emplace_back(run);
        i = end;
    }
    return numbers;
}

// Two numbers without leading zeros, however long.
int compare_numbers(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

const std::vector<std::string>& update_bases() {
    static const std::vector<std::string> bases = {"https://update.halvenor.com",
                                                   "https://update2.halvenor.com"};
    return bases;
}

std::string user_agent() {
    return "HalvenorDeskbridge/" + std::string(settings::kAppVersion);
}

bool is_usable_base(std::string_view base) {
    return base.starts_with("https://");
}

PostAnswer post(const std::vector<std::string>& bases, std::string_view path,
                const json::Value& body, double timeout) {
    platform::HttpsRequest request;
    request.method = "POST";
    request.headers = {{"content-type", "application/json"}, {"user-agent", user_agent()}};
    request.body = json::write_line(body, true);
    request.timeout_seconds = timeout;
    for (const std::string& base : bases) {
        if (!is_usable_base(base)) {
            continue;
        }
        std::string_view trimmed = base;
        while (trimmed.ends_with('/')) {
            trimmed.remove_suffix(1);
        }
        request.url = std::string(trimmed) + std::string(path);
        const platform::HttpsReply reply = platform::https_fetch(request);
        if (!reply.ok && reply.head.status == 0) {
            continue;
        }
        // The head came and the rest did not: no well-formed reply.
        if (!reply.ok || !complete(reply)) {
            throw UpdateError("máy chủ cập nhật trả lời không trọn vẹn (" +
                              (reply.error.empty() ? "thiếu nội dung" : reply.error) + ")");
        }
        const int status = reply.head.status;
        std::optional<json::Value> value = parsed(reply.body);
        if (status >= 200 && status <= 299) {
            if (!value) {
                continue;
            }
            return {true, std::move(*value)};
        }
        if (!value || !value->is_object()) {
            value = json::Value(json::Object{});
        }
        return {false, std::move(*value)};
    }
    return offline();
}

int cmp_versions(std::string_view a, std::string_view b) {
    std::vector<std::string> left = numbers_of(a);
    std::vector<std::string> right = numbers_of(b);
    const size_t length = std::max(left.size(), right.size());
    left.resize(length, "0");
    right.resize(length, "0");
    for (size_t i = 0; i < length; ++i) {
        if (const int order = compare_numbers(left[i], right[i]); order != 0) {
            return order;
        }
    }
    return 0;
}

std::string client_os() {
    return "win";
}

std::string client_arch() {
    const std::string machine = platform::native_architecture();
    return machine == "arm64" || machine == "aarch64" ? "arm64" : "x64";
}

json::Value update_request() {
    json::Object o;
    o.set("product", std::string(kProduct));
    o.set("version", std::string(settings::kAppVersion));
    o.set("os", client_os());
    o.set("arch", client_arch());
    o.set("channel", std::string(kChannel));
    return json::Value(std::move(o));
}

std::string version_text(const json::Value* value) {
    if (value == nullptr) {
        return {};
    }
    switch (value->kind()) {
        case json::Kind::String:
            return value->as_string();
        case json::Kind::Int:
            return std::to_string(value->as_int());
        case json::Kind::BigInt:
            return value->as_big_int().digits;
        case json::Kind::Float:
            return json::float_repr(value->as_float());
        default:
            return {};
    }
}

std::optional<json::Value> check_update(double timeout, const std::vector<std::string>& bases) {
    const PostAnswer reply = post(bases, kUpdatePath, update_request(), timeout);
    if (!reply.ok) {
        throw UpdateError("không kiểm tra được bản cập nhật");
    }
    if (!reply.answer.is_object() || !json::truthy(reply.answer.get("update"))) {
        return std::nullopt;
    }
    const json::Value* latest = reply.answer.get("latest");
    if (latest == nullptr || !latest->is_object() || !json::truthy(latest->get("version")) ||
        !json::truthy(latest->get("url"))) {
        return std::nullopt;
    }
    if (cmp_versions(version_text(latest->get("version")), settings::kAppVersion) != 1) {
        return std::nullopt;
    }
    return *latest;
}

}  // namespace hdb::updater
