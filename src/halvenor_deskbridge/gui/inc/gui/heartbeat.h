#pragma once
// When the 1.5 s heartbeat polls the AI clients again.
#include <cstdint>
#include <functional>

namespace hdb::gui {

inline constexpr int kFirstBeatMs = 200;
inline constexpr int kBeatMs = 1500;
inline constexpr int64_t kPollEveryNthBeat = 3;

// At the first beat, while a client waits, at every third beat, or when a
// running marker changed; `alive_changed` (which records the markers) is
// asked only when nothing else decides.
bool beat_polls(int64_t beat, bool waiting, const std::function<bool()>& alive_changed);

}  // namespace hdb::gui
