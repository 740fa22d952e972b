// The shortcut folders and their scan, and the full listing and search.
#include "apps/catalogue.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "apps/match_key.h"
#include "platform/environment.h"
#include "platform/folders.h"
#include "platform/shell.h"
#include "text/trim.h"

namespace hdb::apps {

namespace fs = std::filesystem;

namespace {

// A best shortcut scoring this much or more needs no look at the Start list.
constexpr int kGoodShortcutScore = 85;

fs::path to_path(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string to_text(const fs::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

// `folder` and the relative path `name` ('/' between its parts) with this
// system's separator.
std::string join(std::string folder, std::string_view name) {
    constexpr char kSep = static_cast<char>(fs::path::preferred_separator);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') {
        folder += kSep;
    }
    for (char c : name) {
        folder += c == '/' ? kSep : c;
    }
    return folder;
}

std::string env_or(const std::string& name, const std::string& fallback) {
    const auto value = platform::get_env(name);
    return value && !value->empty() ? *value : fallback;
}

std::string home_folder() {
    return platform::known_folder(platform::Folder::Profile).value_or("");
}

std::string roaming_folder() {
    return env_or("APPDATA", join(home_folder(), "AppData/Roaming"));
}

bool is_shortcut_name(const fs::path& file) {
    const std::string ext = text::to_lower(to_text(file.extension()));
    return std::find(kShortcutExt.begin(), kShortcutExt.end(), ext) != kShortcutExt.end();
}

// Adds the shortcut files of one folder; an error ends this folder only.
template <class Iterator>
void scan_folder(const ShortcutDir& dir, std::set<std::string>& seen,
                 std::vector<AppEntry>& found) {
    std::error_code ec;
    Iterator it(to_path(dir.path), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != Iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        if (!is_shortcut_name(entry.path()) || !entry.is_regular_file(ec)) {
            if (ec) {
                return;
            }
            continue;
        }
        const std::string full = to_text(entry.path());
        if (seen.insert(text::to_lower(full)).second) {
            found.emplace_back(to_text(entry.path().stem()), full, dir.source);
        }
    }
}

bool contains_word(const std::vector<std::string>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool has_component_words(const std::string& key) {
    const std::vector<std::string> words = text::split_whitespace(key);
    return std::any_of(kComponentWords.begin(), kComponentWords.end(), [&](std::string_view w) {
        const std::string phrase = match_key(w);
        if (phrase.empty()) {
            return false;
        }
        return phrase.find(' ') != std::string::npos ? key.find(phrase) != std::string::npos
                                                     : contains_word(words, phrase);
    });
}

// The matching keys of a path's parts: drive, each folder, the file name.
std::vector<std::string> path_part_keys(std::string_view path) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        keys.push_back(match_key(path.substr(start, end - start)));
        start = end + 1;
    }
    return keys;
}

bool in_component_folder(std::string_view target) {
    const std::vector<std::string> parts = path_part_keys(target);
    return std::any_of(
        kComponentFolders.begin(), kComponentFolders.end(), [&](std::string_view folder) {
            const std::string phrase = match_key(folder);
            return !phrase.empty() &&
                   std::any_of(parts.begin(), parts.end(), [&](const std::string& part) {
                       return part.find(phrase) != std::string::npos;
                   });
        });
}

}  // namespace

const std::array<std::string_view, 4> kShortcutExt = {".lnk", ".appref-ms", ".url", ".exe"};

const std::array<std::string_view, 36> kComponentWords = {
    "about",
    "activex",
    "demo",
    "demos",
    "sample",
    "samples",
    "example",
    "examples",
    "documentation",
    "docs",
    "manual",
    "tutorial",
    "getting started",
    "reference",
    "sdk",
    "api",
    "command prompt",
    "developer command",
    "developer prompt",
    "configuration",
    "configure",
    "register",
    "unregister",
    "repair",
    "installation",
    "installer",
    "setup",
    "diagnostic",
    "diagnostics",
    "troubleshoot",
    "activation",
    "eula",
    "quickstart",
    "quick start",
    "whats new",
    "what s new",
};

const std::array<std::string_view, 15> kComponentFolders = {
    "administrative tools",
    "windows administrative tools",
    "accessories",
    "windows accessories",
    "system tools",
    "windows system",
    "windows powershell",
    "powershell",
    "startup",
    "maintenance",
    "accessibility",
    "ease of access",
    "windows ease of access",
    "windows kits",
    "microsoft sdks",
};

std::vector<std::string> win_desktop_dirs() {
    std::vector<std::string> dirs;
    if (const auto value = platform::user_shell_folder("Desktop")) {
        dirs.push_back(*value);
    }
    const std::string home = home_folder();
    dirs.push_back(join(home, "Desktop"));
    for (const char* variable : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
        const auto value = platform::get_env(variable);
        if (value && !value->empty()) {
            dirs.push_back(join(*value, "Desktop"));
        }
    }
    std::vector<std::string> onedrive;
    std::error_code ec;
    for (fs::directory_iterator it(to_path(home), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = to_text(it->path().filename());
        std::error_code type_ec;
        if (name.starts_with("OneDrive") && it->is_directory(type_ec)) {
            onedrive.push_back(join(to_text(it->path()), "Desktop"));
        }
    }
    if (!ec) {
        dirs.insert(dirs.end(), onedrive.begin(), onedrive.end());
    }
    dirs.push_back(join(env_or("PUBLIC", "C:\\Users\\Public"), "Desktop"));
    return dirs;
}

std::vector<ShortcutDir> win_shortcut_dirs() {
    const std::string roaming = roaming_folder();
    const std::string program_data = env_or("ProgramData", "C:\\ProgramData");
    const std::string start_menu = "Microsoft/Windows/Start Menu/Programs";
    std::vector<ShortcutDir> dirs = {
        {join(roaming, start_menu), std::string(kSourceStartMenu), true},
        {join(program_data, start_menu), std::string(kSourceStartMenu), true},
    };
    for (std::string& desktop : win_desktop_dirs()) {
        dirs.push_back({std::move(desktop), std::string(kSourceDesktop), false});
    }
    dirs.push_back({join(roaming, "Microsoft/Internet Explorer/Quick Launch/User Pinned/TaskBar"),
                    std::string(kSourceTaskbar), false});
    return dirs;
}

std::vector<AppEntry> scan_shortcuts(const std::vector<ShortcutDir>& dirs) {
    std::set<std::string> seen;
    std::vector<AppEntry> found;
    for (const ShortcutDir& dir : dirs) {
        std::error_code ec;
        if (!fs::is_directory(to_path(dir.path), ec)) {
            continue;
        }
        if (dir.recursive) {
            scan_folder<fs::recursive_directory_iterator>(dir, seen, found);
        } else {
            scan_folder<fs::directory_iterator>(dir, seen, found);
        }
    }
    return found;
}

bool is_junk(std::string_view name) {
    return has_junk_phrase(match_key(name));
}

bool is_component(const AppEntry& entry) {
    if (has_component_words(match_key(entry.name))) {
        return true;
    }
    if (entry.source != kSourceStartMenu || entry.target.empty()) {
        return false;
    }
    return in_component_folder(entry.target);
}

std::vector<AppEntry> listing() {
    std::vector<AppEntry> all = scan_shortcuts(win_shortcut_dirs());
    std::vector<AppEntry> store = win_store_apps();
    all.insert(all.end(), store.begin(), store.end());
    std::stable_sort(all.begin(), all.end(), [](const AppEntry& a, const AppEntry& b) {
        return source_rank(a.source) < source_rank(b.source);
    });
    std::map<std::string, AppEntry> kept;  // by matching key, so in that order
    for (AppEntry& entry : all) {
        std::string key = match_key(entry.name);
        if (key.empty() || is_junk(entry.name)) {
            continue;
        }
        const bool component = is_component(entry);
        const auto it = kept.find(key);
        if (it != kept.end()) {
            it->second.primary = it->second.primary || !component;
            continue;
        }
        entry.primary = !component;
        kept.emplace(std::move(key), std::move(entry));
    }
    std::vector<AppEntry> result;
    result.reserve(kept.size());
    for (auto& [key, entry] : kept) {
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<AppEntry> find_app(std::string_view query, bool with_store) {
    std::vector<AppEntry> found = best(query, scan_shortcuts(win_shortcut_dirs()));
    if (with_store && (found.empty() || score(query, found.front().name) < kGoodShortcutScore)) {
        std::vector<AppEntry> store = win_store_apps();
        found.insert(found.end(), store.begin(), store.end());
        found = best(query, found);
    }
    return found;
}

}  // namespace hdb::apps
