#include "front/batch.h"

#include "front/action_table.h"
#include "front/front.h"
#include "gate/run.h"
#include "json/literal.h"
#include "platform/clock.h"
#include "screen/read_screen_text.h"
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
    if (steps.empty())
        throw ToolError("Danh sách bước đang trống.");
    if (steps.size() > kMaxSteps)
        throw ToolError("Tối đa 50 bước mỗi lần.");
    const std::string n = std::to_string(steps.size());
    std::vector<std::string> out;
    for (size_t i = 1; i <= steps.size(); ++i) {
        const std::string number = std::to_string(i);
        json::Object rest = steps[i - 1].as_object();
        json::Value action = rest.find("action") ? *rest.find("action") : json::Value();
        rest.erase("action");
        const Action* step = action.is_string() ? lookup(action.as_string()) : nullptr;
        const std::string stopped = "Đã dừng ở bước " + number + "/" + n + ".";
        if (step == nullptr) {
            out.push_back(number + ". ✖ action không hợp lệ: " + json::literal_form(action));
            out.push_back(stopped);
            return text::join(out, "\n");
        }
        try {
            Result result = run_action(*step, rest);
            if (reports_result(step->name)) {
                out.push_back(number + ". " + step->name + ": " + result_text(result));
            }
        } catch (const std::exception& e) {
            out.push_back(number + ". ✖ " + step->name + ": " + failure_text(e));
            out.push_back(stopped);
            return text::join(out, "\n");
        }
        platform::clock().sleep(kStepPause);
    }
    out.push_back("Xong " + n + "/" + n + " bước.");
    if (read_after) {
        wait_settled();
        // The steps are done; a reading that fails is reported, not raised,
        // so that the AI does not run them again.
        try {
            out.push_back(result_text(run_action(actions::read_screen_text(), {})));
        } catch (const std::exception& e) {
            out.push_back(e.what());
        }
    }
    return text::join(out, "\n");
}

const Action& actions::run_actions() {
    static const Action action{
        .name = "run_actions",
        .params = {required("steps", Type::list_of(Type::object())),
                   optional("read_after", Type::boolean(), false)},
        .run =
            [](const Args& a) {
                return text_result(
                    server::run_actions(a.value("steps").as_array(), a.boolean("read_after")));
            },
    };
    return action;
}

}  // namespace hdb::server
