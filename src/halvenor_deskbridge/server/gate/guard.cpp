#include "server/guard.h"

#include "mcp/result.h"
#include "platform/message_box.h"
#include "server/action_log.h"
#include "server/approvals.h"
#include "server/stop_gate.h"
#include "settings/settings.h"

namespace hdb::server {

namespace {

// Yes and No buttons, warning icon, brought to the foreground, topmost.
constexpr uint32_t kConfirmStyle = 0x50034;
constexpr const char* kConfirmCaption = "Claude muốn thực hiện thao tác";

std::string refusal(const std::string& description) {
    return "Người dùng đã TỪ CHỐI thao tác (hoặc không ai bấm hộp thoại trên máy trong " +
           std::to_string(CONFIRM_TIMEOUT) + " giây): " + description +
           ". Hãy hỏi người dùng muốn làm gì tiếp. Nếu người dùng đang ở xa máy, đề nghị "
           "chuyển sang chế độ hỏi qua khung chat (settings(ask=\"chat\")).";
}

}  // namespace

bool _confirm(const std::string& message) {
    return platform::message_box_timeout(message, kConfirmCaption, kConfirmStyle,
                                         CONFIRM_TIMEOUT * 1000) == platform::kAnswerYes;
}

void _guard(const std::string& action, const std::string& description, GuardFlags flags) {
    _check_stop();
    const settings::Settings s = settings::Settings::load();
    const std::string shown = flags.deletes ? "XOÁ: " + description : description;
    const std::string mode = flags.deletes || flags.always ? "all" : s.confirm_mode;
    const bool ask = mode == "all" || (mode == "risky" && flags.risky);
    if (ask && s.away_mode) {
        _ask_in_chat(action, shown);
        return;
    }
    if (ask && !_confirm(shown + "\n\nCho phép Claude làm việc này?")) {
        _log(action, {{"description", shown}, {"result", "denied"}});
        throw mcp::ToolError(refusal(shown));
    }
    _log(action, {{"description", shown}});
}

}  // namespace hdb::server
