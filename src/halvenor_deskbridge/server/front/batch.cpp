#include "server/batch.h"

#include "json/literal.h"
#include "platform/clock.h"
#include "server/action_table.h"
#include "server/front.h"
#include "server/stop_gate.h"
#include "text/trim.h"

namespace hdb::server {
namespace {

// Steps whose result the report carries; the others only succeed or fail.
bool reports_result(std::string_view step) {
    return step == "copy_text" || step == "windows";
}

std::string result_text(const Result& result) {
    std::vector<std::string> texts;
    for (const Content& item : result) {
        if (item.type == Content::Type::Text)
            texts.push_back(item.text);
    }
    return text::join(texts, "\n");
}

std::string failure_text(const std::exception& e) {
    constexpr std::string_view kPrefix = "Error executing tool ";
    std::string_view message = e.what();
    if (message.starts_with(kPrefix))
        message.remove_prefix(kPrefix.size());
    return std::string(message);
}

}  // namespace

std::string run_actions(const json::Array& steps, bool read_after, const StepLookup& lookup) {
    _check_stop();
    if (steps.empty())
        throw ToolError("Danh sách bước đang trống.");
    if (steps.size() > MAX_STEPS)
        throw ToolError("Tối đa 50 bước mỗi lần.");
    const std::string n = std::to_string(steps.size());
    std::vector<std::string> out;
    for (size_t i = 1; i <= steps.size(); ++i) {
        const std::string number = std::to_string(i);
        json::Object rest = steps[i - 1].as_object();
        json::Value action = rest.find("action") ? *rest.find("action") : json::Value();
        rest.erase("action");
        const Handler* step = action.is_string() ? lookup(action.as_string()) : nullptr;
        const std::string stopped = "Đã dừng ở bước " + number + "/" + n + ".";
        if (step == nullptr) {
            out.push_back(number + ". ✖ action không hợp lệ: " + json::literal_form(action));
            out.push_back(stopped);
            return text::join(out, "\n");
        }
        try {
            Result result = _call(*step, rest, step->name);
            if (reports_result(step->name)) {
                out.push_back(number + ". " + step->name + ": " + result_text(result));
            }
        } catch (const std::exception& e) {
            out.push_back(number + ". ✖ " + step->name + ": " + failure_text(e));
            out.push_back(stopped);
            return text::join(out, "\n");
        }
        platform::clock().sleep(STEP_PAUSE);
    }
    out.push_back("Xong " + n + "/" + n + " bước.");
    if (read_after) {
        _wait_settled();
        // The steps are done; a reading that fails is reported, not raised,
        // so that the AI does not run them again.
        try {
            out.push_back(result_text(_call(read_screen_handler(), {}, "read_screen_text")));
        } catch (const std::exception& e) {
            out.push_back(e.what());
        }
    }
    return text::join(out, "\n");
}

}  // namespace hdb::server
