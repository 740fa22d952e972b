#pragma once
// The safety page's widgets as its builder names them, and the colours and
// sizes that the builder and the Windows view's layout and state share.
#include <cstdint>
#include <string>

#include "gui/theme.h"

namespace hdb::gui {

// The side button's segment that is not chosen.
inline constexpr Colour kSegment = 0x9A86C9;
inline constexpr Colour kSegmentHover = 0x8A74BD;
// A switch that is off, the slider's track.
inline constexpr Colour kSwitchOff = 0x939BA2;

inline constexpr int kSwitchHeight = 18;  // layout units
inline constexpr int kSliderHeight = 18;

// The widget of a part of the page ("mode_card", "mode:pc", ...).
std::string safety_widget(const std::string& part);
// The part of the width-share slider that a click on sets `percent`.
std::string share_part(int64_t percent);

}  // namespace hdb::gui
