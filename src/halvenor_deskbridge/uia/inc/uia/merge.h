#pragma once
// The screen text the AI reads and clicks: recognised lines fused with the
// labels UI Automation reports for the same window, both in the pixels of
// one view image.
#include <vector>

#include "ocr/box.h"

namespace hdb::uia {

// Lines take an element's exact text where the two name the same thing;
// a line made of several small elements (a menu bar) becomes one line per
// element; labels that recognition missed become lines of their own; repeats
// go; the result is in reading order. The lines passed in are changed in
// place and the surviving ones are returned; `elems` is not changed.
std::vector<ocr::Line> merge(std::vector<ocr::Line> lines, const std::vector<ocr::Box>& elems);

// The lines without repeats (same key, centres within the tolerance), first
// occurrences kept, in input order.
std::vector<ocr::Line> dedup_lines(const std::vector<ocr::Line>& lines);

}  // namespace hdb::uia
