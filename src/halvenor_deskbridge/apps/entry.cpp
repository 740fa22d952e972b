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

// Calls `use` with each word of a matching key (words are separated by
// single blanks) until it returns false; whether it never did.
template <typename Use>
bool each_word(std::string_view key, Use use) {
    size_t start = 0;
    while (start < key.size()) {
        const size_t end = std::min(key.find(' ', start), key.size());
        if (!use(key.substr(start, end - start))) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

int word_count(std::string_view key) {
    return key.empty() ? 0 : static_cast<int>(std::count(key.begin(), key.end(), ' ')) + 1;
}

// The two keys are equal once their blanks are left out.
bool same_without_spaces(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (i < a.size() && a[i] == ' ') {
            ++i;
        }
        while (j < b.size() && b[j] == ' ') {
            ++j;
        }
        if (i == a.size() || j == b.size()) {
            return i == a.size() && j == b.size();
        }
        if (a[i++] != b[j++]) {
            return false;
        }
    }
}

int length(std::string_view key) {
    return static_cast<int>(text::to_u32(key).size());
}

bool every_word_begins_one(std::string_view q, std::string_view n) {
    return each_word(q, [&](std::string_view qw) {
        return !each_word(n, [&](std::string_view nw) { return !nw.starts_with(qw); });
    });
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

namespace {

// score() of the two matching keys.
// The grade of the two matching keys before the junk rule.
int grade_keys(const std::string& q, const std::string& n) {
    if (q == n) {
        return 100;
    }
    if (same_without_spaces(q, n)) {
        return 95;
    }
    if (n.size() > q.size() && n.starts_with(q) && n[q.size()] == ' ') {
        return 85 - std::min(10, length(n) - length(q)) / 2;
    }
    if (every_word_begins_one(q, n)) {
        return 70 - std::min(20, word_count(n));
    }
    if (n.find(q) != n.npos) {
        return 50;
    }
    return 0;
}

int score_keys(const std::string& q, const std::string& n) {
    if (q.empty() || n.empty()) {
        return 0;
    }
    // A junk name the request does not ask for grades 0; tested only for
    // names that grade at all, which gives the same answer sooner.
    const int grade = grade_keys(q, n);
    if (grade > 0 && has_junk_phrase(n) && !has_junk_phrase(q)) {
        return 0;
    }
    return grade;
}

}  // namespace

int score(std::string_view query, std::string_view name) {
    return score_keys(match_key(query), match_key(name));
}

std::vector<AppEntry> best(std::string_view query, const std::vector<AppEntry>& entries) {
    struct Ranked {
        std::tuple<int, int, size_t> key;
        const AppEntry* entry;
        std::string match;  // the name's matching key
    };
    const std::string q = match_key(query);
    std::vector<Ranked> ranked;
    for (const AppEntry& e : entries) {
        std::string n = match_key(e.name);
        const int s = score_keys(q, n);
        if (s > 0) {
            ranked.push_back(
                {{-s, source_rank(e.source), text::to_u32(e.name).size()}, &e, std::move(n)});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key < b.key; });
    std::vector<AppEntry> taken;
    std::set<std::string> taken_keys;
    for (const Ranked& r : ranked) {
        if (taken_keys.insert(r.match).second) {
            taken.push_back(*r.entry);
        }
    }
    return taken;
}

}  // namespace hdb::apps
