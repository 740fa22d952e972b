#pragma once
// An installed application as the catalogue finds it, and how a requested
// name is graded against application names.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::apps {

// Source values: where an entry was found.
inline constexpr std::string_view kSourceStartMenu = "menu Start";
inline constexpr std::string_view kSourceStore = "Store";
inline constexpr std::string_view kSourceTaskbar = "thanh tác vụ";
inline constexpr std::string_view kSourceDesktop = "Desktop";

struct AppEntry {
    std::string name;  // display name: a file name without extension, or the Start list's name
    std::string
        target;  // shortcut or program path, a Start-apps AppID, or "" for a remembered name
    std::string source;   // one of the SOURCE_ values, or any other text
    bool primary = true;  // false for a companion item (documentation, set-up, SDK, ...)

    AppEntry() = default;
    AppEntry(std::string name, std::string target, std::string source, bool primary = true)
        : name(std::move(name)),
          target(std::move(target)),
          source(std::move(source)),
          primary(primary) {}

    // The source's label for messages to the AI ("menu Start", "thanh tác
    // vụ", "biểu tượng ngoài Desktop"); an unknown source is its own label.
    std::string where() const;

    bool operator==(const AppEntry&) const = default;
};

// 0 Start menu, 1 Store, 2 taskbar, 3 Desktop, 9 anything else.
int source_rank(std::string_view source);

// Phrases in matching-key form that mark uninstallers, read-me files, help,
// licences, web links and release notes.
extern const std::array<std::string_view, 14> kJunk;
// Whether a matching key holds one of the kJunk phrases, inside words too.
bool has_junk_phrase(std::string_view key);

// How well `name` answers the request `query`, 0..100: 100 equal keys, 95
// equal without spaces, 80..84 the name extends the request by words, 50..69
// the request's words begin the name's words, 50 a bare substring, 0 no
// match or a junk name the request does not ask for. Not symmetric.
int score(std::string_view query, std::string_view name);

// The entries that answer the request, best first (score, then source rank,
// then shorter raw name, then input order), one per matching key of name.
std::vector<AppEntry> best(std::string_view query, const std::vector<AppEntry>& entries);

}  // namespace hdb::apps
