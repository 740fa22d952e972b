#pragma once
// The pointer and keyboard actions: click, move_mouse, drag/_draw, scroll,
// type_text, press_keys and copy_text. Each passes the safety gate
// (server/input_gate.h) before any input and returns the Vietnamese result
// text; refusals are ToolErrors. Picture points are mapped to the screen
// with the current view (server/view.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "server/handler.h"

namespace hdb::server {

std::string click(int64_t x, int64_t y, const std::string& button = "left", int64_t clicks = 1,
                  const std::vector<std::string>& modifiers = {});
std::string move_mouse(int64_t x, int64_t y);

// `strokes`: a list of strokes, each a list of points [x, y, ...].
std::string _draw(const json::Array& strokes, const std::string& button = "left",
                  double speed = 1.0);
std::string drag(const json::Array& strokes, const std::string& button = "left",
                 double speed = 1.0);
std::string scroll(int64_t amount, std::optional<int64_t> x = std::nullopt,
                   std::optional<int64_t> y = std::nullopt, bool horizontal = false);

inline constexpr size_t PASTE_MIN = 20;
inline constexpr size_t TYPE_UNICODE_MAX = 500;
inline constexpr double TYPE_DELAY = 0.02;
inline constexpr double TYPE_DELAY_FAST = 0.005;

std::string type_text(const std::string& text, bool press_enter = false);
double _typing_delay();
bool _paste_ok();
// True when every character went in, false when none did; throws ToolError
// when Windows stopped the typing part-way.
bool _win_type_unicode(const std::string& text, std::optional<double> delay = std::nullopt);

std::string press_keys(const std::vector<std::string>& keys, int64_t repeat = 1);

std::string copy_text(bool select_all = false);

// The actions as the tool front's tables call them, with the arguments
// bound and converted to the parameters the tables declare.
Result click_entry(const Args& a);
Result move_mouse_entry(const Args& a);
Result drag_entry(const Args& a);
Result draw_entry(const Args& a);
Result scroll_entry(const Args& a);
Result type_text_entry(const Args& a);
Result press_keys_entry(const Args& a);
Result copy_text_entry(const Args& a);

}  // namespace hdb::server
