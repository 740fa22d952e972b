#pragma once
// The readiness check's verdict: the screen can be captured and is not
// blank, text recognition works, and Windows has the Vietnamese language.
#include <functional>
#include <optional>
#include <string>

#include "gui/theme.h"
#include "platform/image.h"

namespace hdb::gui {

struct Readiness {
    std::string text;
    Colour colour = kGreen;
    bool offer_vietnamese = false;  // ask to install the language next
};

// Highest minus lowest 8-bit grey value (ITU-R BT.601 weights).
int grey_spread(const platform::BgraImage& image);

// `capture` gives the first monitor's pixels (nothing or an exception when
// it fails); `recognize` throws when recognition is not usable;
// `has_vietnamese` answers nothing when it cannot tell.
Readiness check_readiness(const std::function<std::optional<platform::BgraImage>()>& capture,
                          const std::function<void(const platform::BgraImage&)>& recognize,
                          const std::function<std::optional<bool>()>& has_vietnamese);

inline constexpr const char* kOfferVietnamese =
    "Cài gói ngôn ngữ Tiếng Việt của Windows ngay bây giờ?\n\nWindows sẽ hỏi quyền quản trị. "
    "Xong thì khởi động lại Claude để Claude đọc đúng dấu tiếng Việt.";

}  // namespace hdb::gui
