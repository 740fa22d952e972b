#pragma once
// The read_screen_text action: the screen's text as rows with their centres
// in view pixels, and on a repeated read of the same view only what changed.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/action.h"
#include "ocr/box.h"
#include "screen/view.h"

namespace hdb::server {

inline constexpr double kReadDiffMaxAge = 60;
inline constexpr size_t kReadDiffMinRows = 12;
inline constexpr double kReadDiffJitterX = 25;
inline constexpr double kReadDiffJitter = 3;

std::string read_screen_text(const std::string& region = "window", int64_t monitor = 1,
                             const std::string& contains = "", bool full = false);
namespace actions {
const Action& read_screen_text();
}

// The caption-button labels near the top and repeated rows left out.
std::vector<ocr::Line> drop_chrome(const std::vector<ocr::Line>& lines);

// One line as the AI reads it: its text and unrounded centre.
using Item = std::tuple<std::string, double, double>;
// `"text" (x, y)` with the centre rounded half to even.
std::string row_text(const std::string& text, double cx, double cy);

// The comparison with the previous read of the same view (a text beginning
// with a line break), or nullopt to send the full list. Always records this
// read as the previous one.
std::optional<std::string> changed_rows(const ViewKey& key, const std::vector<std::string>& rows,
                                        const std::vector<Item>& items);

// The note, once a process, that Windows cannot recognise Vietnamese.
std::string vi_hint();

// Tests only: forgets the previous read and the note.
void reset_reads();

}  // namespace hdb::server
