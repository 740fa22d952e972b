#pragma once
// A modal message box that answers by itself after a time-out
// (MessageBoxTimeoutW with no owner window and the system's language).
#include <cstdint>
#include <string>

namespace hdb::platform {

// Answer codes (ID* values) and the time-out result.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerTimedOut = 32000;

// Shows `text` under `caption` with the Win32 MB_* style bits in `style` and
// returns the answer code; kAnswerTimedOut when nobody answered within
// `timeout_ms` milliseconds, 0 when the box could not be shown.
int message_box_timeout(const std::string& text, const std::string& caption, uint32_t style,
                        uint32_t timeout_ms);

}  // namespace hdb::platform
