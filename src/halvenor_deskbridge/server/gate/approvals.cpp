#include "gate/approvals.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "core/action_log.h"
#include "mcp/result.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/random.h"
#include "text/trim.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::server {

namespace {

struct Pending {
    std::string key;
    double expiry = 0;
    uint64_t issued = 0;  // order of issue
};

// Tool calls may run on more than one thread; every look-up, removal and
// insertion of one call happens under this lock.
struct Approvals {
    std::mutex lock;
    std::map<std::string, Pending> pending;  // code -> operation
    std::map<std::string, double> approved;  // operation key -> expiry
    uint64_t issued = 0;
    int wrong_in_a_row = 0;
};

const std::string kBadCode =
    "Mã không đúng hoặc đã hết hạn. Hãy làm lại thao tác để nhận mã mới rồi hỏi người dùng.";

// Room for the code of `key`: its earlier code goes, and the oldest ones
// while the pending codes are at their limit.
void make_room(std::map<std::string, Pending>& pending, const std::string& key) {
    std::erase_if(pending, [&](const auto& entry) { return entry.second.key == key; });
    while (pending.size() >= kMaxPendingCodes) {
        pending.erase(std::min_element(pending.begin(), pending.end(), [](const auto& a,
                                                                           const auto& b) {
            return a.second.issued < b.second.issued;
        }));
    }
}

Approvals& approvals() {
    static Approvals state;
    return state;
}

template <typename Map, typename Expiry>
void purge(Map& map, double now, Expiry expiry) {
    for (auto it = map.begin(); it != map.end();) {
        it = expiry(it->second) <= now ? map.erase(it) : std::next(it);
    }
}

// Codes are hex digits, so ASCII upper case is the whole of it.
std::string ascii_upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Six upper-case hex digits from the secure source, none of the pending ones.
std::string new_code(const std::map<std::string, Pending>& pending) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        unsigned char bytes[3] = {};
        if (!platform::secure_random(bytes, sizeof bytes)) {
            break;
        }
        std::string code =
            ascii_upper(platform::to_hex(std::string_view(reinterpret_cast<char*>(bytes), 3)));
        if (!pending.contains(code)) {
            return code;
        }
    }
    throw mcp::ToolError(
        "Không tạo được mã cho phép (bộ sinh số ngẫu nhiên của máy không trả lời), nên chưa làm "
        "thao tác này. Hãy thử lại.");
}

std::string lower_first(const std::string& text) {
    std::u32string points = text::to_u32(text);
    if (points.empty()) {
        return text;
    }
    const std::u32string first = text::to_lower(points.substr(0, 1));
    return text::to_utf8(first) + text::to_utf8(std::u32string_view(points).substr(1));
}

std::string request(const std::string& description, const std::string& code) {
    return "CẦN NGƯỜI DÙNG CHO PHÉP: " + description +
           ".\nHãy hỏi người dùng trong khung chat (họ có thể đang ở xa): \"Cho phép tôi " +
           lower_first(description) +
           "?\". CHỈ khi người dùng trả lời đồng ý, gọi halvenor_computer(action="
           "\"approve_action\", args={\"code\": \"" +
           code +
           "\"}) rồi làm lại đúng thao tác này. Không được tự đồng ý thay người dùng. Mã hết "
           "hạn sau 10 phút.";
}

}  // namespace

std::string op_key(const std::string& action, const std::string& description,
                    const std::string& subject) {
    std::string identity = action + "|" + description;
    if (!subject.empty()) {
        identity += "|" + platform::to_hex(platform::sha256(subject));
    }
    return platform::to_hex(platform::sha1(identity));
}

void ask_in_chat(const std::string& action, const std::string& description,
                  const std::string& subject) {
    Approvals& state = approvals();
    std::unique_lock hold(state.lock);
    const double now = platform::clock().wall();
    purge(state.pending, now, [](const Pending& p) { return p.expiry; });
    purge(state.approved, now, [](double expiry) { return expiry; });
    const std::string key = op_key(action, description, subject);
    if (const auto it = state.approved.find(key); it != state.approved.end() && it->second > now) {
        state.approved.erase(it);
        hold.unlock();
        log_action(action, {{"description", description}, {"result", "approved in chat"}});
        return;
    }
    make_room(state.pending, key);
    const std::string code = new_code(state.pending);
    state.pending[code] = {key, now + kApprovalTtl, ++state.issued};
    hold.unlock();
    log_action(action, {{"description", description}, {"result", "asked in chat (" + code + ")"}});
    throw mcp::ToolError(request(description, code));
}

std::string approve_action(const std::string& code) {
    Approvals& state = approvals();
    bool voided = false;
    {
        const std::lock_guard hold(state.lock);
        const auto it = state.pending.find(ascii_upper(text::trim(code)));
        std::optional<Pending> entry;
        if (it != state.pending.end()) {
            entry = it->second;
            state.pending.erase(it);
        }
        const double now = platform::clock().wall();
        if (!entry || entry->expiry < now) {
            if (++state.wrong_in_a_row < kMaxWrongCodes) {
                throw mcp::ToolError(kBadCode);
            }
            state.pending.clear();
            state.wrong_in_a_row = 0;
            voided = true;
        } else {
            state.wrong_in_a_row = 0;
            state.approved[entry->key] = now + kApprovalTtl;
        }
    }
    if (voided) {
        const std::string wrong = std::to_string(kMaxWrongCodes);
        log_action("approve_action", {{"description", "Sai mã " + wrong +
                                                    " lần liên tiếp: huỷ mọi mã đang chờ"},
                                {"result", "blocked"}});
        throw mcp::ToolError("Mã không đúng. Đã nhập sai mã " + wrong +
                             " lần liên tiếp nên mọi mã đang chờ đã bị huỷ để an toàn. Hãy làm "
                             "lại thao tác để nhận mã mới rồi hỏi người dùng.");
    }
    log_action("approve_action",
               {{"description", "Người dùng đồng ý trong khung chat (mã " + code + ")"}});
    return "Đã ghi nhận người dùng đồng ý. Làm lại đúng thao tác đó ngay.";
}

void reset_approvals() {
    Approvals& state = approvals();
    const std::lock_guard hold(state.lock);
    state.pending.clear();
    state.approved.clear();
    state.wrong_in_a_row = 0;
}

const Action& actions::approve_action() {
    static const Action action{
        .name = "approve_action",
        .params = {required("code", Type::text())},
        .run = [](const Args& a) { return text_result(server::approve_action(a.text("code"))); },
    };
    return action;
}

}  // namespace hdb::server
