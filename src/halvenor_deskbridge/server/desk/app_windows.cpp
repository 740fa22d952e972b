#include "desk/app_windows.h"

#include <stdexcept>

#include "apps/match_key.h"
#include "apps/rules.h"
#include "gate/stop_gate.h"
#include "inputs/keyboard.h"
#include "layout/windows.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/launch.h"
#include "platform/shell.h"
#include "text/trim.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::server {

namespace {

constexpr std::string_view kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Lower case, white space runs made one blank, none at either end.
std::u32string collapsed(std::string_view text) {
    return text::to_u32(text::join(text::split_whitespace(text::to_lower(text)), " "));
}

bool is_word_char(char32_t c) {
    return c == U'_' || text::is_alnum(c);
}

bool is_plus_or_hash(char32_t c) {
    return c == U'+' || c == U'#';
}

// `query` occurs in `title` with no word character before it and no word
// character, "+" or "#" after it.
bool stands_alone(const std::u32string& title, const std::u32string& query) {
    for (size_t at = title.find(query); at != std::u32string::npos;
         at = title.find(query, at + 1)) {
        const size_t end = at + query.size();
        if ((at == 0 || !is_word_char(title[at - 1])) &&
            (end == title.size() || (!is_word_char(title[end]) && !is_plus_or_hash(title[end])))) {
            return true;
        }
    }
    return false;
}

bool followed_by_plus_or_hash(const std::u32string& title, const std::u32string& query) {
    for (size_t at = title.find(query); at != std::u32string::npos;
         at = title.find(query, at + 1)) {
        const size_t end = at + query.size();
        if (end < title.size() && is_plus_or_hash(title[end])) {
            return true;
        }
    }
    return false;
}

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// `key` occurs in `keyed_title` with no ASCII letter or digit on either side.
bool whole_words(const std::string& keyed_title, const std::string& key) {
    for (size_t at = keyed_title.find(key); at != std::string::npos;
         at = keyed_title.find(key, at + 1)) {
        const size_t end = at + key.size();
        if ((at == 0 || !is_ascii_alnum(keyed_title[at - 1])) &&
            (end == keyed_title.size() || !is_ascii_alnum(keyed_title[end]))) {
            return true;
        }
    }
    return false;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string without_blanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

bool is_title_only(std::string_view stem) {
    for (std::string_view exe : kTitleOnlyExe) {
        if (stem == exe) {
            return true;
        }
    }
    return false;
}

bool names_a_browser(std::string_view key) {
    for (std::string_view word : kBrowserWords) {
        if (contains(key, word)) {
            return true;
        }
    }
    return false;
}

std::string home_folder() {
    return platform::known_folder(platform::Folder::Profile).value_or("");
}

}  // namespace

WindowMap win_windows() {
    WindowMap map;
    for (const WindowHandle h : layout::win_top_windows()) {
        if (!layout::win_skip(h)) {
            map.emplace_back(h, layout::win_title(h));
        }
    }
    return map;
}

HandleSet handles_of(const WindowMap& windows) {
    HandleSet set;
    for (const auto& [h, title] : windows) {
        set.insert(h);
    }
    return set;
}

bool title_has_app(std::string_view name, std::string_view title) {
    const std::string q = apps::match_key(name);
    if (q.empty()) {
        return false;
    }
    const std::u32string raw_q = collapsed(name);
    const std::u32string raw_t = collapsed(title);
    const bool marked = raw_q.find_first_of(U"+#") != std::u32string::npos;
    if (marked && raw_t.find(raw_q) == std::u32string::npos) {
        return false;
    }
    if (!raw_q.empty() && followed_by_plus_or_hash(raw_t, raw_q) && !stands_alone(raw_t, raw_q)) {
        return false;
    }
    return whole_words(apps::match_key(title), q);
}

WindowHandle win_find_open(std::string_view name) {
    const std::string q = apps::match_key(name);
    if (q.empty()) {
        return 0;
    }
    std::string compact = without_blanks(text::to_lower(name));
    if (compact.ends_with(".exe")) {
        compact.resize(compact.size() - 4);
    }
    WindowHandle by_title = 0;
    for (const auto& [h, title] : win_windows()) {
        const std::string stem = apps::path_stem(layout::win_exe(h));
        if (!stem.empty() && without_blanks(stem) == compact) {
            return h;
        }
        if (by_title == 0 && title_has_app(name, title)) {
            if (!is_title_only(stem) || contains(apps::match_key(stem), q) || names_a_browser(q)) {
                by_title = h;
            }
        }
    }
    return by_title;
}

bool win_command_exists(std::string_view name) {
    if (platform::find_command(name)) {
        return true;
    }
    for (const platform::RegistryHive hive :
         {platform::RegistryHive::CurrentUser, platform::RegistryHive::LocalMachine}) {
        for (const std::string& key : {std::string(name), std::string(name) + ".exe"}) {
            if (platform::registry_key_exists(hive, std::string(kAppPaths) + key)) {
                return true;
            }
        }
    }
    return false;
}

void win_launch(const std::string& target, bool explorer) {
    const std::string home = home_folder();
    platform::LaunchResult started;
    if (explorer) {
        started = platform::launch(platform::LaunchWay::Explorer, target, home);
    } else {
        started = platform::launch(platform::LaunchWay::CommandStart, target, home);
        if (!started.started) {
            started = platform::launch(platform::LaunchWay::ShellOpen, target, home);
        }
    }
    if (!started.started) {
        throw std::runtime_error("Không mở được '" + target + "': " + started.error);
    }
}

void win_start_menu_search(const std::string& name) {
    inputs::Keyboard& keys = inputs::keyboard();
    platform::Clock& clock = platform::clock();
    keys.press("win");
    clock.sleep(kStartMenuOpenPause);
    const std::optional<std::string> saved = platform::clipboard_text();
    if (!platform::set_clipboard_text(name)) {
        throw std::runtime_error(
            "Không đặt được tên phần mềm vào clipboard để gõ tìm ở menu Start.");
    }
    keys.hotkey({"ctrl", "v"});
    clock.sleep(kPastePause);
    keys.press("enter");
    clock.sleep(kEnterPause);
    if (saved) {
        platform::set_clipboard_text(*saved);
    }
}

WindowHandle win_wait_window(std::string_view name, const HandleSet& before, double timeout) {
    platform::Clock& clock = platform::clock();
    const double start = clock.monotonic();
    const double deadline = start + timeout;
    WindowHandle first_new = 0;
    while (clock.monotonic() < deadline) {
        check_stop();
        const WindowHandle h = win_find_open(name);
        if (h != 0 && !before.contains(h)) {
            return h;
        }
        WindowHandle newest = 0;
        for (const auto& [handle, title] : win_windows()) {
            if (!before.contains(handle)) {
                newest = handle;
                break;
            }
        }
        if (newest != 0) {
            if (first_new == 0) {
                first_new = newest;
            }
            if (clock.monotonic() - start > kWaitSettle) {
                const WindowHandle matching = win_find_open(name);
                return matching != 0 ? matching : newest;
            }
        }
        clock.sleep(kWaitPollPause);
    }
    return first_new != 0 ? first_new : win_find_open(name);
}

}  // namespace hdb::server
