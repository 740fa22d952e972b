#pragma once
// Finding text on the screen: clicking a text by its words, waiting for a
// text to appear or go, and the plain wait that hands a text over.
#include <string>
#include <utility>

#include "core/action.h"
#include "ocr/box.h"

namespace hdb::server {

// Where inside `ln` the comparison-form `target` lies, in view pixels: the
// words that hold it, narrowed inside a single word, else an estimate by
// character offset, else the line's centre.
std::pair<double, double> text_point(const ocr::Line& ln, const std::string& target);

// The hint of a failed search: the close matches among `texts`, or advice.
std::string close_matches_hint(const std::vector<std::string>& texts, const std::string& text);

std::string click_text(const std::string& text, int64_t occurrence = 1,
                       const std::string& button = "left", int64_t clicks = 1,
                       const std::string& region = "window", int64_t monitor = 1);
std::string wait_for_text(const std::string& text, double timeout = 30, bool gone = false,
                          const std::string& region = "window", int64_t monitor = 1);
std::string wait(double seconds = 0, const std::string& text = "", bool gone = false);
std::string sleep_seconds(double seconds = 1.0);

namespace actions {
const Action& click_text();
const Action& wait_for_text();
const Action& wait();
}  // namespace actions

}  // namespace hdb::server
