// Application entries, their sources, and how a request grades names.
#include "apps/entry.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "apps/match_key.h"
#include "text/utf.h"

namespace hdb::apps {

namespace {

struct SourceInfo {
    std::string_view source;
    int rank;
    std::string_view label;
};

constexpr SourceInfo kSources[] = {
    {kSourceStartMenu, 0, "menu Start"},
    {kSourceStore, 1, "menu Start"},
    {kSourceTaskbar, 2, "thanh tác vụ"},
    {kSourceDesktop, 3, "biểu tượng ngoài Desktop"},
};
constexpr int kUnknownSourceRank = 9;

const SourceInfo* find_source(std::string_view source) {
    for (const SourceInfo& s : kSources) {
        if (s.source == source) {
            return &s;
        }
    }
    return nullptr;
}

std::vector<std::string_view> words_of(std::string_view key) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < key.size()) {
        size_t end = key.find(' ', start);
        if (end == key.npos) {
            end = key.size();
        }
        words.push_back(key.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string without_spaces(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

int length(std::string_view key) {
    return static_cast<int>(text::to_u32(key).size());
}

bool every_word_begins_one(std::string_view q, std::string_view n) {
    const auto name_words = words_of(n);
    for (std::string_view qw : words_of(q)) {
        const bool found = std::any_of(name_words.begin(), name_words.end(),
                                       [&](std::string_view nw) { return nw.starts_with(qw); });
        if (!found) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::array<std::string_view, 14> kJunk = {
    "uninstall", "uninst",    "go cai dat", "go bo",   "remove",   "readme",        "read me",
    "help",      "huong dan", "license",    "website", "web site", "release notes", "changelog",
};

bool has_junk_phrase(std::string_view key) {
    return std::any_of(kJunk.begin(), kJunk.end(),
                       [&](std::string_view phrase) { return key.find(phrase) != key.npos; });
}

std::string AppEntry::where() const {
    const SourceInfo* s = find_source(source);
    return s != nullptr ? std::string(s->label) : source;
}

int source_rank(std::string_view source) {
    const SourceInfo* s = find_source(source);
    return s != nullptr ? s->rank : kUnknownSourceRank;
}

int score(std::string_view query, std::string_view name) {
    const std::string q = match_key(query);
    const std::string n = match_key(name);
    if (q.empty() || n.empty()) {
        return 0;
    }
    if (has_junk_phrase(n) && !has_junk_phrase(q)) {
        return 0;
    }
    if (q == n) {
        return 100;
    }
    if (without_spaces(q) == without_spaces(n)) {
        return 95;
    }
    if (n.size() > q.size() && n.starts_with(q) && n[q.size()] == ' ') {
        return 85 - std::min(10, length(n) - length(q)) / 2;
    }
    if (every_word_begins_one(q, n)) {
        return 70 - std::min(20, static_cast<int>(words_of(n).size()));
    }
    if (n.find(q) != n.npos) {
        return 50;
    }
    return 0;
}

std::vector<AppEntry> best(std::string_view query, const std::vector<AppEntry>& entries) {
    struct Ranked {
        std::tuple<int, int, size_t> key;
        const AppEntry* entry;
    };
    std::vector<Ranked> ranked;
    for (const AppEntry& e : entries) {
        const int s = score(query, e.name);
        if (s > 0) {
            ranked.push_back({{-s, source_rank(e.source), text::to_u32(e.name).size()}, &e});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key < b.key; });
    std::vector<AppEntry> taken;
    std::set<std::string> taken_keys;
    for (const Ranked& r : ranked) {
        if (taken_keys.insert(match_key(r.entry->name)).second) {
            taken.push_back(*r.entry);
        }
    }
    return taken;
}

}  // namespace hdb::apps
