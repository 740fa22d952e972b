#pragma once
// The pointer and keyboard actions: click, move_mouse, drag/draw, scroll,
// type_text, press_keys and copy_text. Each passes the safety gate
// (server/input_gate.h) before any input and returns the Vietnamese result
// text; refusals are ToolErrors. Picture points are mapped to the screen
// with the current view (server/view.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/action.h"
#include "json/value.h"

namespace hdb::server {

std::string click(int64_t x, int64_t y, const std::string& button = "left", int64_t clicks = 1,
                  const std::vector<std::string>& modifiers = {});
std::string move_mouse(int64_t x, int64_t y);

// `strokes`: a list of strokes, each a list of points [x, y, ...].
std::string draw(const json::Array& strokes, const std::string& button = "left",
                 double speed = 1.0);
std::string drag(const json::Array& strokes, const std::string& button = "left",
                 double speed = 1.0);
std::string scroll(int64_t amount, std::optional<int64_t> x = std::nullopt,
                   std::optional<int64_t> y = std::nullopt, bool horizontal = false);

inline constexpr size_t kPasteMin = 20;
inline constexpr size_t kTypeUnicodeMax = 500;
inline constexpr double kTypeDelay = 0.02;
inline constexpr double kTypeDelayFast = 0.005;

std::string type_text(const std::string& text, bool press_enter = false);
double typing_delay();
bool paste_ok();
// True when every character went in, false when none did; throws ToolError
// when Windows stopped the typing part-way.
bool win_type_unicode(const std::string& text, std::optional<double> delay = std::nullopt);

std::string press_keys(const std::vector<std::string>& keys, int64_t repeat = 1);
// Refuses keys held down together that hold a blocked chord, or the Run or
// system-menu chord while full access is off, whatever else is held with
// them; the refusal is logged under `action`. `names` are normalised key
// names; `what` names them in the full-access refusal ("Phím").
void refuse_forbidden_chord(const std::string& action, const std::vector<std::string>& names,
                            const std::string& what);

std::string copy_text(bool select_all = false);

namespace actions {
const Action& click();
const Action& move_mouse();
const Action& drag();
const Action& draw();
const Action& scroll();
const Action& type_text();
const Action& press_keys();
const Action& copy_text();
}  // namespace actions

}  // namespace hdb::server
