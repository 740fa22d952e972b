#pragma once
// The administrator bridge as a record: the task, whether the account may
// have it, and what a switch answers or throws.
#include <mutex>
#include <stdexcept>
#include <string>

#include "gui/admin_card.h"

namespace hdb::gui {

inline constexpr const char* kNotAdmin =
    "Tài khoản Windows này không phải tài khoản quản trị (hoặc UAC đang tắt), nên không bật "
    "được. Hãy đăng nhập bằng tài khoản quản trị.";

class FakeBridge : public AdminBridge {
  public:
    bool enabled() override {
        const std::lock_guard lock(mutex);
        return on;
    }
    std::pair<bool, std::string> can_enable() override {
        const std::lock_guard lock(mutex);
        return {allowed, allowed ? "" : kNotAdmin};
    }
    std::string enable() override {
        const std::lock_guard lock(mutex);
        ++enables;
        if (throws) {
            throw std::runtime_error("Hết giờ chờ hộp hỏi quyền quản trị.");
        }
        if (answer.empty()) {
            on = true;
        }
        return answer;
    }
    std::string disable() override {
        const std::lock_guard lock(mutex);
        ++disables;
        if (throws) {
            throw std::runtime_error("");
        }
        on = false;
        return answer;
    }
    std::mutex mutex;
    bool on = false;
    bool allowed = true;
    bool throws = false;
    std::string answer;
    int enables = 0;
    int disables = 0;
};

}  // namespace hdb::gui
