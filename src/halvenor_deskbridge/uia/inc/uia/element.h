#pragma once
// One named, on-screen UI Automation element of a window.
#include <string>

namespace hdb::uia {

struct Element {
    std::string text;  // trimmed label, white-space runs as one blank, 1..200 code points
    std::string kind;  // a kind name of TYPES
    int left = 0;      // bounding rectangle, screen pixels
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const Element&) const = default;
};

}  // namespace hdb::uia
