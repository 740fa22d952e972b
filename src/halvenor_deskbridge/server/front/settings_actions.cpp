#include "front/settings_actions.h"

#include <stdexcept>

#include "core/action_log.h"
#include "front/front.h"
#include "gate/approvals.h"
#include "gate/focus.h"
#include "gate/guard.h"
#include "gate/stop_gate.h"
#include "layout/split.h"
#include "package/commands.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/processes.h"
#include "settings/damaged.h"
#include "settings/home.h"
#include "settings/modes.h"
#include "settings/settings.h"
#include "text/trim.h"

namespace hdb::server {
namespace {

using settings::Settings;

template <typename Modes>
std::string label(const Modes& modes, std::string_view key) {
    for (const auto& m : modes) {
        if (m.key == key)
            return std::string(m.label);
    }
    return std::string(key);
}

std::string on_off(bool on) {
    return on ? "bật" : "tắt";
}

// Raises unless the user agrees to be asked less, through the channel of
// the ask mode in force.
void require_consent(const std::string& current_mode, const std::string& description) {
    if (current_mode == "chat") {
        ask_in_chat("change_settings", description);
        return;
    }
    if (!confirm("Claude muốn " + description + ": ít hỏi bạn hơn. Đồng ý?")) {
        log_action("change_settings", {{"description", description}, {"result", "denied"}});
        throw ToolError("Người dùng không đồng ý bớt hỏi. Giữ nguyên chế độ.");
    }
}

// Applies the change to `s`; returns its entries in their fixed order.
std::vector<std::string> apply(const SettingsChange& c, Settings& s) {
    std::vector<std::string> entries;
    if (c.ask || c.every_action) {
        const std::string mode = c.ask.value_or(settings::ask_mode(s));
        settings::set_ask_mode(s, mode, c.every_action);
        entries.push_back("chế độ hỏi: " + label(settings::kAskModes, mode) +
                          (s.confirm_mode == "all" ? " (hỏi mọi thao tác)" : ""));
    }
    if (c.split_screen) {
        s.side_by_side = *c.split_screen;
        entries.push_back("tự chia màn hình: " + on_off(*c.split_screen));
    }
    if (c.ai_side) {
        s.ai_side = *c.ai_side;
        entries.push_back(std::string("Claude bên ") + (*c.ai_side == "left" ? "trái" : "phải"));
    }
    if (c.ai_width_pct) {
        s.ai_width_pct = settings::kAiWidthBounds.clamp(*c.ai_width_pct);
        entries.push_back("khung chat " + std::to_string(s.ai_width_pct) + "%");
    }
    if (c.keep_awake) {
        s.keep_awake = *c.keep_awake;
        entries.push_back("giữ máy thức: " + on_off(*c.keep_awake));
    }
    return entries;
}

}  // namespace

bool SettingsChange::empty() const {
    return !ask && !every_action && !split_screen && !ai_side && !ai_width_pct && !keep_awake;
}

std::string settings_action(const SettingsChange& change, bool stop, bool open_panel) {
    if (stop)
        return stop_control();
    if (open_panel)
        return open_control_panel();
    return change_settings(change);
}

std::string change_settings(const SettingsChange& c) {
    if (c.empty())
        return safety_status();
    check_stop();
    // Consent is decided on this first reading; the change itself is applied
    // to the record as it stands when it is saved, so that nothing the panel
    // saved while the user was being asked is lost.
    const Settings before = Settings::load();
    if (c.ask || c.every_action) {
        const std::string current = settings::ask_mode(before);
        const std::string wanted = c.ask.value_or(current);
        const bool fewer_asks = (wanted == "none" && current != "none") ||
                                (c.every_action == false && before.confirm_mode == "all");
        if (fewer_asks) {
            require_consent(current,
                            "đổi chế độ hỏi sang '" + label(settings::kAskModes, wanted) + "'" +
                                (c.every_action == false ? " (bỏ hỏi từng thao tác)" : ""));
        }
    }
    std::vector<std::string> entries;
    Settings::update([&](Settings& s) { entries = apply(c, s); });
    const std::string joined = text::join(entries, ", ");
    log_action("change_settings", {{"description", joined}});
    std::string answer = "Đã đổi: " + joined + ".";
    if (c.split_screen == true || c.ai_side || c.ai_width_pct) {
        answer += '\n';
        answer += layout::arrange();
    }
    return answer;
}

std::string safety_status() {
    // One reading of the file for the whole report, written into one text.
    const settings::SettingsReading reading = settings::read_settings();
    const Settings& cfg = reading.record;
    std::string report;
    report.reserve(1024);
    const auto line = [&report](std::initializer_list<std::string_view> parts) {
        if (!report.empty()) {
            report += '\n';
        }
        for (const std::string_view part : parts) {
            report += part;
        }
    };
    const std::string working = cfg.working_ai();
    line({connected_line(cfg)});
    line({"Hệ điều hành: Windows"});
    line({"Kết nối: ", platform::file_exists(client_disconnect_file())
                           ? "ĐÃ NGẮT (Claude không được điều khiển máy)"
                           : "đang bật"});
    if (working.empty()) {
        line({"AI đang làm việc: mọi AI đã kết nối"});
    } else {
        line({"AI đang làm việc: ", ai_name(working),
              working != client_key() ? " (AI này đang chờ)" : ""});
    }
    line({"Mức hỏi: ", label(settings::kConfirmModes, cfg.confirm_mode)});
    line({"Ứng dụng được phép: ",
          cfg.allowed_apps.empty() ? std::string("tất cả") : text::join(cfg.allowed_apps, ", ")});
    line({"Tự chia màn hình với Claude: ", on_off(cfg.side_by_side), " (Claude bên ",
          cfg.ai_side == "right" ? "phải" : "trái", ", ", std::to_string(cfg.ai_width_pct),
          "% màn hình)"});
    line({"Chế độ hỏi: ", label(settings::kAskModes, settings::ask_mode(cfg)),
          cfg.confirm_mode == "all" ? " (mọi thao tác)" : ""});
    line({"Giữ máy thức (điều khiển từ xa): ", on_off(cfg.keep_awake)});
    line({"Dừng khẩn cấp: ", platform::file_exists(settings::stop_file()) ? "ĐANG BẬT" : "tắt"});
    line({"Quyền quản trị: ",
          elevated() ? "có (điều khiển được phần mềm chạy quyền quản trị)" : "không"});
    if (reading.damage) {
        line({"Tệp cài đặt: ", settings::damaged_text(*reading.damage)});
    }
    return report;
}

std::string stop_control() {
    settings::set_stopped(true);
    log_action("stop_control", {{"description", "Dừng khẩn cấp theo yêu cầu trong khung chat"}});
    return "Đã DỪNG: Claude không điều khiển máy nữa. Để cho phép lại, mở Halvenor Deskbridge và "
           "bấm \"Cho phép hoạt động\" (gọi action settings với args {\"open_panel\": true} để mở "
           "giúp).";
}

std::string open_control_panel() {
    const std::string panel = package::gui_command().front();
    if (!platform::start_detached(panel, {})) {
        throw std::runtime_error("Không mở được bảng điều khiển: " + panel);
    }
    log_action("open_control_panel", {{"description", "Mở bảng điều khiển"}});
    return "Đã mở bảng điều khiển Halvenor Deskbridge.";
}

// The report: answered while the user has stopped the AI too.
const Action& actions::status() {
    static const Action action{
        .name = "status",
        .params = {},
        .run = [](const Args&) { return text_result(settings_action({}, false, false)); },
        .gate = Gate::InHandler,
    };
    return action;
}

// A stop must be settable and the report readable while stopped: only a
// change passes the stop gate, in change_settings.
const Action& actions::settings() {
    static const Action action{
        .name = "settings",
        .params = {optional("ask", Type::or_null(Type::choice({"pc", "chat", "none"})), nullptr),
                   optional("every_action", Type::or_null(Type::boolean()), nullptr),
                   optional("split_screen", Type::or_null(Type::boolean()), nullptr),
                   optional("ai_side", Type::or_null(Type::choice({"left", "right"})), nullptr),
                   optional("ai_width_pct", Type::or_null(Type::integer()), nullptr),
                   optional("keep_awake", Type::or_null(Type::boolean()), nullptr),
                   optional("stop", Type::boolean(), false),
                   optional("open_panel", Type::boolean(), false)},
        .run =
            [](const Args& a) {
                SettingsChange change{a.opt_text("ask"),
                                      a.opt_boolean("every_action"),
                                      a.opt_boolean("split_screen"),
                                      a.opt_text("ai_side"),
                                      a.opt_integer("ai_width_pct"),
                                      a.opt_boolean("keep_awake")};
                return text_result(
                    settings_action(change, a.boolean("stop"), a.boolean("open_panel")));
            },
        .gate = Gate::InHandler,
    };
    return action;
}

}  // namespace hdb::server
