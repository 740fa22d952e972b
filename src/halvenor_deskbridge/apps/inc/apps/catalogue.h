#pragma once
// The installed applications of the current user: shortcuts in the Start
// menu, Desktop and pinned-taskbar folders, and the Start list that Windows
// reports with AppIDs (through PowerShell, kept 120 s). Nothing here throws
// for a missing folder, registry value or failed query.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "apps/entry.h"

namespace hdb::apps {

struct ShortcutDir {
    std::string path;
    std::string source;  // the `source` of every entry found there
    bool recursive = false;
    bool operator==(const ShortcutDir&) const = default;
};

// ".lnk", ".appref-ms", ".url", ".exe"
extern const std::array<std::string_view, 4> kShortcutExt;
extern const std::array<std::string_view, 36> kComponentWords;
extern const std::array<std::string_view, 15> kComponentFolders;
inline constexpr double kStoreTtl = 120.0;

// The installed applications that match `query`, best first. The Start
// list is consulted when `with_store` and no shortcut scores 85 or more.
std::vector<AppEntry> find_app(std::string_view query, bool with_store = true);

// Every installed application once, sorted by matching key, `primary`
// false for companion items.
std::vector<AppEntry> listing();

// Start-menu folders (recursive), Desktop folders, pinned taskbar, in this
// order.
std::vector<ShortcutDir> win_shortcut_dirs();
// Candidate Desktop folders, duplicates and missing folders included.
std::vector<std::string> win_desktop_dirs();
// One entry per shortcut file, in discovery order; a path reachable twice
// (any case) is listed once, with the earlier folder's source.
std::vector<AppEntry> scan_shortcuts(const std::vector<ShortcutDir>& dirs);

// The Start list through the cache (fresh records every call).
std::vector<AppEntry> win_store_apps();
// Runs Get-StartApps (20 s at most); empty on any failure.
std::vector<AppEntry> win_store_apps_uncached();
// The Store entries of Get-StartApps output: "name<TAB>AppID" lines.
std::vector<AppEntry> parse_start_apps(std::string_view output);
// Forgets the cached Start list (tests).
void reset_store_cache();

bool is_junk(std::string_view name);
bool is_component(const AppEntry& entry);

}  // namespace hdb::apps
