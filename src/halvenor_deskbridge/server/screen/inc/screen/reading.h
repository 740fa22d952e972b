#pragma once
// Reading the screen as text lines: one capture recognised, corrected with
// the work window's UI Automation names, every box in view pixels. Readings
// of unchanged pixels are answered from a small cache.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/box.h"
#include "screen/view.h"
#include "uia/element.h"

namespace hdb::server {

inline constexpr size_t kOcrCacheSize = 4;

struct Reading {
    std::vector<ocr::Line> lines;  // the caller's own copy
    int img_w = 0;
    int img_h = 0;
    std::string label;
    View view;  // the view this reading set, for mapping its positions
};

// Reads the work window (`region` "window") or monitor `monitor`, after the
// folder reading rule. Sets the view, also when the cache answers. Throws
// ToolError when recognition is unavailable and for the capture's refusals.
Reading ocr_view(const std::string& region, int64_t monitor);

// Starts collecting the work window's element names on a thread of its own;
// the function returned waits for them at most 4 s and gives what was found.
std::function<std::vector<uia::Element>()> start_ui_names();

// The elements lying inside the picture (1 view pixel of tolerance) as
// boxes in view pixels, merged into `lines`; `lines` alone on any failure.
std::vector<ocr::Line> with_ui_names(std::vector<ocr::Line> lines, const CaptureArea& area,
                                     int img_w, int img_h, const std::vector<uia::Element>& elems);

// Tests only: empties the reading cache.
void clear_ocr_cache();

}  // namespace hdb::server
