#pragma once
// The panel's colours and fonts. The panel always runs in its light
// appearance, so each colour here is the light value.
#include <cstdint>
#include <string_view>

namespace hdb::gui {

// 0xRRGGBB, or kTransparent for "draw nothing, show what lies beneath".
using Colour = uint32_t;
inline constexpr Colour kTransparent = 0xFF000000;

inline constexpr Colour kBg = 0xF5F3FB;
inline constexpr Colour kCard = 0xFFFFFF;
inline constexpr Colour kText = 0x14213D;
inline constexpr Colour kMuted = 0x5B6B86;
inline constexpr Colour kBorder = 0xE2DCF2;
inline constexpr Colour kBlue = 0x6A35D9;
inline constexpr Colour kBlueHover = 0x5728B8;
inline constexpr Colour kNavy = 0x24104F;
inline constexpr Colour kNavy2 = 0x381C78;
inline constexpr Colour kGold = 0xFFD21F;
inline constexpr Colour kGreen = 0x12A150;
inline constexpr Colour kRed = 0xE03131;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kNavText = 0xC9D6EE;  // a sidebar entry not shown
// A button that switches off or has nothing to do now, a check box that
// cannot be ticked.
inline constexpr Colour kSlate = 0xB9C2D0;

inline constexpr std::string_view kFont = "Segoe UI";
inline constexpr std::string_view kMono = "Consolas";

// A card: white fill, corner radius 14, a 1-unit border.
inline constexpr int kCardRadius = 14;

}  // namespace hdb::gui
