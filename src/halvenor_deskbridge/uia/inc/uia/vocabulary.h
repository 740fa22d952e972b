#pragma once
// The fixed UI Automation vocabulary of the module: property and control-type
// identifiers, the kinds of element that are collected, and the labels that
// mark an address bar.
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace hdb::uia {

// UI Automation property identifiers.
inline constexpr int kName = 30005;       // Name
inline constexpr int kRect = 30001;       // BoundingRectangle
inline constexpr int kCtype = 30003;      // ControlType
inline constexpr int kOffscreen = 30022;  // IsOffscreen
inline constexpr int kValue = 30045;      // Value of the Value pattern

// Control type of a tool bar: Explorer's and the file dialogs' address bar is
// one of them.
inline constexpr int kToolbar = 50021;

// The control types that are collected, by identifier, with the kind name an
// element gets (15 entries).
extern const std::map<int, std::string> kTypes;

// The kinds whose non-empty Value is their label instead of their Name.
extern const std::set<std::string, std::less<>> kValueTypes;

// Button, MenuItem, SplitButton: what counts as a command under the pointer.
extern const std::set<int> kClickableTypes;

// Lower-case label prefixes of the address tool bar, tried in this order.
extern const std::array<std::string_view, 6> kAddressPrefixes;

}  // namespace hdb::uia
