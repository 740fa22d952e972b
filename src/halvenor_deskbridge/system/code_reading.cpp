#include "system/code_reading.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

#include "crypto/base64.h"
#include "text/regex.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::system {

namespace {

constexpr std::string_view kSpace = " \t\r\n\f\v";

bool is_space(char c) {
    return kSpace.find(c) != std::string_view::npos;
}

// "#" or "<#" at the start of a line or after a blank or ";" starts a
// comment ("a#b" is one word). Where PowerShell would also see one after
// other characters, reading on as code only finds more.
bool comment_at(std::string_view code, size_t i) {
    if (code[i] != '#' && code.substr(i, 2) != "<#") {
        return false;
    }
    return i == 0 || is_space(code[i - 1]) || code[i - 1] == ';';
}

// Where the comment at `i` ends (after "#>", or at its line end).
size_t comment_end(std::string_view code, size_t i) {
    const bool block = code.substr(i, 2) == "<#";
    const size_t end = code.find(block ? "#>" : "\n", i + 2);
    if (end == std::string_view::npos) {
        return code.size();
    }
    return block ? end + 2 : end;
}

// "@'" or '@"' followed by blanks and a line break: a here-string.
bool here_string_at(std::string_view code, size_t i) {
    if (code[i] != '@' || i + 1 >= code.size() || (code[i + 1] != '\'' && code[i + 1] != '"')) {
        return false;
    }
    size_t k = i + 2;
    while (k < code.size() && (code[k] == ' ' || code[k] == '\t' || code[k] == '\r')) {
        ++k;
    }
    return k < code.size() && code[k] == '\n';
}

// Where the here-string at `i` ends: after a line that begins with its
// quote and "@".
size_t here_string_end(std::string_view code, size_t i) {
    const std::string close = std::string("\n") + code[i + 1] + "@";
    const size_t end = code.find(close, i + 2);
    return end == std::string_view::npos ? code.size() : end + close.size();
}

// Where the text nested from `k` ends: `open` holds what is open there, a
// quote for a literal or "(" for code ("$( )" in double quotes, or a
// group inside it), innermost last. Read without recursion, so that
// however deep literals and subexpressions nest, reading them takes no
// more stack. In code literals nest, so the ")" in "$(")")" belongs to
// the inner literal; in single quotes '' stands for ', in double quotes ""
// and a backtick escape stand for a character.
// `deepest`, when given, is raised to the most literals open at once.
size_t nested_end(std::string_view code, size_t k, std::string open, size_t* deepest = nullptr) {
    size_t literals = static_cast<size_t>(std::count(open.begin(), open.end(), '"')) +
                      static_cast<size_t>(std::count(open.begin(), open.end(), '\''));
    if (deepest != nullptr) {
        *deepest = std::max(*deepest, literals);
    }
    while (k < code.size()) {
        const char c = code[k];
        const char in = open.back();
        if (in == '(') {
            if (c == '\'' || c == '"') {
                open += c;
                if (deepest != nullptr) {
                    *deepest = std::max(*deepest, ++literals);
                }
            } else if (comment_at(code, k)) {
                k = comment_end(code, k);
                continue;
            } else if (c == '`') {
                ++k;
            } else if (c == '(') {
                open += '(';
            } else if (c == ')') {
                open.pop_back();
            }
        } else if (in == '"' && c == '`') {
            ++k;
        } else if (in == '"' && code.substr(k, 2) == "$(") {
            open += '(';
            ++k;
        } else if (c == in) {
            if (k + 1 < code.size() && code[k + 1] == in) {
                ++k;  // '' or "": one quote
            } else {
                open.pop_back();
                --literals;
            }
        }
        k = std::min(k + 1, code.size());
        if (open.empty()) {
            return k;
        }
    }
    return code.size();
}

// Where the subexpression whose code begins at `i` (after "$(") ends, after
// its ")".
size_t subexpression_end(std::string_view code, size_t i) {
    return nested_end(code, i, "(");
}

// Where the literal whose opening quote is at `i` ends, after its closing
// quote.
size_t literal_end(std::string_view code, size_t i) {
    return nested_end(code, i + 1, std::string(1, code[i]));
}

}  // namespace

size_t literal_depth(std::string_view code) {
    size_t deepest = 0;
    size_t i = 0;
    while (i < code.size()) {
        if (comment_at(code, i)) {
            i = comment_end(code, i);
        } else if (code[i] == '\'' || code[i] == '"') {
            i = nested_end(code, i + 1, std::string(1, code[i]), &deepest);
        } else {
            ++i;
        }
    }
    return deepest;
}

namespace {

// Where a comment or here-string that begins at `i` ends (their text is
// copied as it is), or npos when none begins there.
size_t verbatim_end(std::string_view code, size_t i) {
    if (comment_at(code, i)) {
        return comment_end(code, i);
    }
    return here_string_at(code, i) ? here_string_end(code, i) : std::string_view::npos;
}

// `code` written anew: comments and here-strings as they are, every other
// place handed to `step(i, out)`, which appends what it reads from `i` and
// returns where reading goes on.
template <class Step>
std::string rewritten(std::string_view code, Step step) {
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        if (const size_t end = verbatim_end(code, i); end != std::string_view::npos) {
            out.append(code.substr(i, end - i));
            i = end;
        } else {
            i = step(i, out);
        }
    }
    return out;
}

// rewritten, with literals copied as they are too: `step` sees only code.
template <class Step>
std::string code_rewritten(std::string_view code, Step step) {
    return rewritten(code, [code, &step](size_t i, std::string& out) {
        if (code[i] == '\'' || code[i] == '"') {
            const size_t end = literal_end(code, i);
            out.append(code.substr(i, end - i));
            return end;
        }
        return step(i, out);
    });
}

struct Literal {
    size_t end;               // after the closing quote
    bool closed;              // false: the text ended first
    std::string_view inside;  // between the quotes
};

// A literal at `i`, here-strings too: a here-string's text lies between
// the line break after its opening and the one before its closing line.
Literal literal_at(std::string_view code, size_t i) {
    if (here_string_at(code, i)) {
        const size_t end = here_string_end(code, i);
        const size_t first = code.find('\n', i) + 1;
        const bool closed =
            end - first >= 2 && code[end - 1] == '@' && code[end - 2] == code[i + 1];
        std::string_view inside =
            code.substr(first, closed ? end - std::min(end, first + 3) : end - first);
        if (closed && inside.ends_with('\r')) {
            inside.remove_suffix(1);
        }
        return {end, closed, inside};
    }
    const size_t end = literal_end(code, i);
    const bool closed = end - i >= 2 && code[end - 1] == code[i];
    return {end, closed, code.substr(i + 1, end - i - 1 - (closed ? 1 : 0))};
}

char special_escape(char c) {
    switch (c) {
        case '0':
            return '\0';
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            return c;
    }
}

// A backtick at the end of a line continues it: the two read as a blank.
// Returns the length of the line break after `at`, 0 when there is none.
size_t line_break_at(std::string_view code, size_t at) {
    if (code.substr(at, 2) == "\r\n") {
        return 2;
    }
    return at < code.size() && code[at] == '\n' ? 1 : 0;
}

// The inside of a double-quoted literal with its escapes read; a quote in
// it is written "" so that the literal still ends where it did.
// Inside "$( ... )" the text is code, where a backtick only escapes.
void append_double_quoted(std::string& out, std::string_view inside) {
    int code_depth = 0;
    for (size_t k = 0; k < inside.size(); ++k) {
        if (code_depth > 0 && (inside[k] == '"' || inside[k] == '\'')) {
            // A literal of the code inside: its quotes and parentheses are its own.
            const size_t end = literal_end(inside, k);
            out.append(inside.substr(k, end - k));
            k = end - 1;
            continue;
        }
        if (inside[k] != '`') {
            if (inside.substr(k, 2) == "$(") {
                ++code_depth;
                out += inside[k++];
            } else if (code_depth > 0 && inside[k] == '(') {
                ++code_depth;
            } else if (code_depth > 0 && inside[k] == ')') {
                --code_depth;
            }
            out += inside[k];
            continue;
        }
        if (++k == inside.size()) {
            break;
        }
        const char c = code_depth > 0 ? inside[k] : special_escape(inside[k]);
        if (c == '"') {
            out += "\"\"";
        } else if (c != '`') {  // an escaped backtick is dropped: no escape is left inside
            out += c;
        }
    }
}

// Single-quoted text as it reads when it is run as code again: a backtick
// before a character leaves the character.
void append_single_quoted(std::string& out, std::string_view inside) {
    for (size_t k = 0; k < inside.size(); ++k) {
        if (inside[k] == '`' && k + 1 < inside.size() && inside[k + 1] != '\n' &&
            inside[k + 1] != '\'') {
            continue;
        }
        out += inside[k];
    }
}

// The blanks besides space and tab that PowerShell parts words at, in
// UTF-8: next line, no-break space and the other space, line and paragraph
// separators of Unicode.
constexpr auto kOtherBlanks = std::to_array<std::string_view>({
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
});

// The length of such a blank at `i`, 0 when none is there.
size_t other_blank_at(std::string_view code, size_t i) {
    if (static_cast<unsigned char>(code[i]) < 0x80) {
        return 0;
    }
    for (std::string_view blank : kOtherBlanks) {
        if (code.substr(i, blank.size()) == blank) {
            return blank.size();
        }
    }
    return 0;
}

std::string escapes_read(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (here_string_at(code, i)) {
            // Read like the literal of its quote; the closing line stays.
            const size_t end = here_string_end(code, i);
            const char quote = code[i + 1];
            const bool closed = end >= i + 4 && code[end - 1] == '@' && code[end - 2] == quote;
            const std::string_view inside = code.substr(i + 2, (closed ? end - 2 : end) - i - 2);
            out += code.substr(i, 2);
            if (quote == '"') {
                append_double_quoted(out, inside);
            } else {
                append_single_quoted(out, inside);
            }
            out += code.substr(i + 2 + inside.size(), end - i - 2 - inside.size());
            i = end;
        } else if (const size_t end = verbatim_end(code, i); end != std::string_view::npos) {
            out.append(code.substr(i, end - i));
            i = end;
        } else if (c == '\'' || c == '"') {
            const Literal literal = literal_at(code, i);
            out += c;
            if (c == '"') {
                append_double_quoted(out, literal.inside);
            } else {
                append_single_quoted(out, literal.inside);
            }
            if (literal.closed) {
                out += c;
            }
            i = literal.end;
        } else if (c == '`' && i + 1 < code.size()) {
            if (const size_t line_break = line_break_at(code, i + 1)) {
                out += ' ';
                i += 1 + line_break;
            } else {
                out += code[i + 1];  // the character itself, never a delimiter
                i += 2;
            }
        } else if (const size_t blank = other_blank_at(code, i)) {
            out += ' ';
            i += blank;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The text a literal's inside stands for: '' or "" is one quote (a
// here-string, `from` "@", stands for its text as it is).
std::string unquoted(std::string_view inside, char from) {
    std::string value;
    for (size_t k = 0; k < inside.size(); ++k) {
        value += inside[k];
        if (from != '@' && inside[k] == from && k + 1 < inside.size() && inside[k + 1] == from) {
            ++k;
        }
    }
    return value;
}

// `value` written inside the quote `quote`.
std::string quoted_inside(std::string_view value, char quote) {
    std::string out;
    for (char c : value) {
        out += c;
        if (c == quote) {
            out += quote;
        }
    }
    return out;
}

// The value of a literal's inside written for the quote `quote`.
std::string requoted(std::string_view inside, char from, char quote) {
    return quoted_inside(unquoted(inside, from), quote);
}

// The count of a multiplication ("* 3", not "*=") that follows `end`,
// blanks allowed, and where the count ends; nothing when none follows or
// its count is one this reading does not know.
std::optional<std::pair<size_t, size_t>> multiplier_after(std::string_view code, size_t end);

// Where the "(" of each group of the code that is multiplied by a known
// count ("('a' + 'b') * 2") stands, in order: a "+" joins nothing across
// its edge, since "*" binds tighter.
std::vector<size_t> multiplied_groups(std::string_view code) {
    std::vector<size_t> open;
    std::vector<size_t> multiplied;
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (const size_t end = verbatim_end(code, i); end != std::string_view::npos) {
            i = end;
            continue;
        }
        if (c == '\'' || c == '"') {
            i = literal_end(code, i);
            continue;
        }
        if (c == '(') {
            open.push_back(i);
        } else if (c == ')' && !open.empty()) {
            if (multiplier_after(code, i + 1)) {
                multiplied.push_back(open.back());
            }
            open.pop_back();
        }
        i += c == '`' ? 2 : 1;
    }
    std::sort(multiplied.begin(), multiplied.end());
    return multiplied;
}

bool starts_folded(std::string_view code, size_t i, std::string_view prefix);
bool is_word_char(char c);

// Where "$null" or "[string]::Empty" at `k` ends, or npos when neither is there.
size_t nothing_end(std::string_view code, size_t k) {
    for (std::string_view nothing : {"$null", "[string]::empty", "[system.string]::empty"}) {
        const size_t end = k + nothing.size();
        if (starts_folded(code, k, nothing) &&
            (end == code.size() || (!is_word_char(code[end]) && code[end] != '.' &&
                                    code[end] != '[' && code[end] != '('))) {
            return end;
        }
    }
    return std::string_view::npos;
}

// Whether an index or a method call that this reading folds follows the
// literal at `k`.
bool postfix_follows(std::string_view code, size_t k);

// After a literal from `start` to `end`: where the next literal joined to it
// with "+" begins, or npos. None is joined that "*" takes first: a literal
// multiplied, or one inside or after a group multiplied (`multiplied`, as
// multiplied_groups gives), by a count that the operators' fold then reads.
// By an unknown count they are joined as if once, the reading that finds
// the command.
size_t joined_next(std::string_view code, size_t start, size_t end,
                   const std::vector<size_t>& multiplied) {
    // The groups that close after the literal hold only it, or end a "+"
    // chain with it: "('E:') + 'x'", "($a + 'E:') + 'x'". An item of a
    // list or an operator's operand closing a group is joined to nothing:
    // "('a','b') + 'c'" adds an item, "::Join('', 'a') + 'c'" a text.
    size_t opens = 0;
    size_t before = start;
    while (before > 0 && (is_space(code[before - 1]) || code[before - 1] == '(')) {
        opens += code[--before] == '(' ? 1 : 0;
    }
    const bool chain_end = before > 0 && code[before - 1] == '+';
    size_t k = end;
    size_t closes = 0;
    while (true) {
        while (k < code.size() &&
               (is_space(code[k]) || (code[k] == ')' && (chain_end || closes < opens)))) {
            closes += code[k] == ')' ? 1 : 0;
            ++k;
        }
        if (k == code.size() || code[k] != '+') {
            return std::string_view::npos;
        }
        ++k;
        while (k < code.size() && (is_space(code[k]) || code[k] == '(')) {
            if (code[k] == '(' && std::binary_search(multiplied.begin(), multiplied.end(), k)) {
                return std::string_view::npos;
            }
            opens += code[k] == '(' ? 1 : 0;  // "+ ($null) +" closes its own
            ++k;
        }
        // What adds nothing to a string is passed over: "'a' + $null + 'b'" is 'ab'.
        const size_t nothing = nothing_end(code, k);
        if (nothing == std::string_view::npos) {
            break;
        }
        k = nothing;
    }
    // An index, method or "*" takes the next literal first.
    if (k == code.size() || (code[k] != '\'' && code[k] != '"') ||
        multiplier_after(code, literal_end(code, k)) || postfix_follows(code, k)) {
        return std::string_view::npos;
    }
    return k;
}

std::optional<std::string> plain_value(std::string_view code);

// The inside of a double-quoted literal with the literals of its "$( )"
// code joined as well: "$(& ('Stop-'+'Computer'))" runs Stop-Computer.
// Past kDeepestReadLiteral the inside is kept as written, so that reading
// takes bounded stack and time however deep the code nests.
std::string subexpressions_joined(std::string_view inside) {
    thread_local size_t depth = 0;
    if (depth >= kDeepestReadLiteral) {
        return std::string(inside);
    }
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    std::string out;
    size_t k = 0;
    while (k < inside.size()) {
        if (inside[k] == '`') {
            out.append(inside.substr(k, 2));
            k += 2;
        } else if (inside.substr(k, 2) == "$(") {
            const size_t end = subexpression_end(inside, k + 2);
            const bool closed = inside[end - 1] == ')' && end > k + 2;
            const std::string code =
                joined_literals(inside.substr(k + 2, end - k - 2 - (closed ? 1 : 0)));
            k = end;
            // Code that gives one literal expands to its text:
            // "$([char]83)top" is "Stop".
            if (const auto value = closed ? plain_value(code) : std::nullopt;
                value && value->find_first_of("\"`$") == std::string::npos) {
                out += *value;
                continue;
            }
            out += "$(";
            out += code;
            if (closed) {
                out += ')';
            }
        } else {
            out += inside[k++];
        }
    }
    return out;
}

// A variable's name at `i` ("$name", "${name}", "$script:name", or
// splatted, "@name", when `sigil` is "@"), and where it ends; the name
// folded to lower case without its scope, empty when no variable starts
// there.
struct Variable {
    std::string name;
    size_t end = 0;
};

Variable variable_at(std::string_view code, size_t i, char sigil = '$') {
    if (code[i] != sigil || i + 1 >= code.size()) {
        return {};
    }
    const bool braced = code[i + 1] == '{';
    if (braced && sigil != '$') {
        return {};  // "@{" begins a hashtable
    }
    size_t k = i + (braced ? 2 : 1);
    const size_t start = k;
    while (k < code.size() && (std::isalnum(static_cast<unsigned char>(code[k])) ||
                               code[k] == '_' || code[k] == ':')) {
        ++k;
    }
    if (k == start || (braced && (k == code.size() || code[k] != '}'))) {
        return {};
    }
    std::string name;
    for (char c : code.substr(start, k - start)) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (std::string_view scope : {"script:", "global:", "local:", "private:"}) {
        if (name.starts_with(scope)) {
            name.erase(0, scope.size());
        }
    }
    return {name, braced ? k + 1 : k};
}

// An assignment to the variables listed from a "$" ("$a = 'x'",
// "$a += 'x'", "$a, $b = 'x', 'y'"): whom it gives what. `values` holds
// the literals given, quotes and all, when every value given is a plain
// literal that ends the statement (parentheses around each allowed), and
// is empty otherwise.
struct Assignment {
    std::vector<Variable> targets;  // empty: no assignment starts there
    char op = 0;                    // '=' given, '+' appended to, '?' changed otherwise
    std::vector<std::string_view> values;
};

// Parentheses around one literal read at most, so that a text of many
// costs no more than a few passes over it.
constexpr size_t kDeepestGroup = 16;

struct LiteralList {
    std::vector<std::string_view> items;  // each with its quotes
    size_t end = 0;                       // after the last one
};

// The plain literals listed from `k`, separated by commas, each maybe in
// parentheses ("'a', ('b')"); nothing when none begins there or anything
// else is listed. A double-quoted one that expands something is not plain.
std::optional<LiteralList> literals_at(std::string_view code, size_t k) {
    LiteralList list;
    while (true) {
        k = code.find_first_not_of(" \t", k);
        size_t open = 0;
        while (k != std::string_view::npos && code[k] == '(' && open < kDeepestGroup) {
            ++open;
            k = code.find_first_not_of(" \t", k + 1);
        }
        const bool here = k != std::string_view::npos && here_string_at(code, k);
        if (k == std::string_view::npos || (code[k] != '\'' && code[k] != '"' && !here)) {
            return std::nullopt;
        }
        const Literal literal = literal_at(code, k);
        const char quote = here ? code[k + 1] : code[k];
        if (!literal.closed ||
            (quote == '"' && literal.inside.find_first_of("$`") != std::string_view::npos)) {
            return std::nullopt;
        }
        list.items.push_back(code.substr(k, literal.end - k));
        k = literal.end;
        for (; open > 0; --open) {
            k = code.find_first_not_of(" \t", k);
            if (k == std::string_view::npos || code[k] != ')') {
                return std::nullopt;
            }
            ++k;
        }
        list.end = k;
        const size_t comma = code.find_first_not_of(" \t", k);
        if (comma == std::string_view::npos || code[comma] != ',') {
            return list;
        }
        k = code.find_first_not_of(" \t\r\n", comma + 1);  // a list goes on after a comma
        if (k == std::string_view::npos) {
            return std::nullopt;
        }
    }
}

// literals_at, or such a list in "( )" or "@( )" as a whole: whichever
// reads further ("('a'), 'b'" is two).
std::optional<LiteralList> grouped_literals_at(std::string_view code, size_t k) {
    std::optional<LiteralList> listed = literals_at(code, k);
    const size_t open = code.substr(k, 2) == "@(" ? k + 2 : (code[k] == '(' ? k + 1 : k);
    if (open != k) {
        if (auto inner = literals_at(code, open)) {
            const size_t close = code.find_first_not_of(" \t\r\n", inner->end);
            if (close != std::string_view::npos && code[close] == ')' &&
                (!listed || listed->end <= close)) {
                inner->end = close + 1;
                return inner;
            }
        }
    }
    return listed;
}

// The plain literals from `k` to the statement's end, separated by
// commas; empty when anything else is there.
std::vector<std::string_view> literal_list(std::string_view code, size_t k) {
    const auto list = literals_at(code, k);
    if (!list) {
        return {};
    }
    const size_t after = code.find_first_not_of(" \t", list->end);
    const bool ends = after == std::string_view::npos ||
                      std::string_view(";\r\n)}").find(code[after]) != std::string_view::npos;
    return ends ? list->items : std::vector<std::string_view>();
}

// The text of the code when it is one plain literal, blanks and
// parentheses around it allowed; nothing otherwise.
std::optional<std::string> plain_value(std::string_view code) {
    const size_t start = code.find_first_not_of(kSpace);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const auto list = grouped_literals_at(code, start);
    if (!list || list->items.size() != 1 ||
        code.find_first_not_of(kSpace, list->end) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view item = list->items.front();
    return unquoted(literal_at(item, 0).inside, item[0]);
}

// The text of a literal (quotes and all) written for the quote `quote`.
std::string value_for(std::string_view literal, char quote) {
    return requoted(literal_at(literal, 0).inside, literal[0], quote);
}

// The text a literal (quotes and all) stands for.
std::string text_of(std::string_view literal) {
    return unquoted(literal_at(literal, 0).inside, literal[0]);
}

std::string literal_of(std::string_view text) {
    return "'" + quoted_inside(text, '\'') + "'";
}

// A format text ("{1}{0}") with its places filled by `values`; nothing when
// a place is out of range or formatted ("{0:x}", "{0,5}"), which this
// reading leaves to PowerShell.
std::optional<std::string> formatted(std::string_view format,
                                     const std::vector<std::string>& values) {
    std::string out;
    for (size_t k = 0; k < format.size(); ++k) {
        const char c = format[k];
        if ((c == '{' || c == '}') && k + 1 < format.size() && format[k + 1] == c) {
            out += c;  // "{{" and "}}" stand for one brace
            ++k;
            continue;
        }
        if (c == '}') {
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const size_t close = format.find('}', k);
        const std::string_view place =
            format.substr(k + 1, close == std::string_view::npos ? 0 : close - k - 1);
        if (place.empty() || place.size() > 3 ||
            !std::all_of(place.begin(), place.end(),
                         [](char d) { return std::isdigit(static_cast<unsigned char>(d)); })) {
            return std::nullopt;
        }
        const size_t n = std::stoul(std::string(place));
        if (n >= values.size()) {
            return std::nullopt;
        }
        out += values[n];
        k = close;
    }
    return out;
}

// The literal that the format text `format` gives with its places filled
// by the literals `values` (quotes and all); nothing as for formatted.
std::optional<std::string> formatted_literal(std::string_view format,
                                             const std::vector<std::string_view>& values) {
    std::vector<std::string> texts;
    for (std::string_view item : values) {
        texts.push_back(value_for(item, '\''));
    }
    const auto text = formatted(value_for(format, '\''), texts);
    return text ? std::optional("'" + *text + "'") : std::nullopt;
}

bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

// Where the operand of the operator `name` ("-f", "-join") that follows
// `end` (blanks allowed) begins, or npos.
size_t operand_after(std::string_view code, size_t end, std::string_view name) {
    const size_t k = code.find_first_not_of(" \t", end);
    if (k == std::string_view::npos || code.size() - k <= name.size()) {
        return std::string_view::npos;
    }
    for (size_t n = 0; n < name.size(); ++n) {
        if (std::tolower(static_cast<unsigned char>(code[k + n])) != name[n]) {
            return std::string_view::npos;
        }
    }
    if (is_word_char(code[k + name.size()])) {
        return std::string_view::npos;
    }
    return code.find_first_not_of(" \t", k + name.size());
}

std::string single_quoted(const std::vector<std::string_view>& items, std::string_view between) {
    std::string out = "'";
    for (size_t n = 0; n < items.size(); ++n) {
        out += (n > 0 ? std::string(between) : "") + value_for(items[n], '\'');
    }
    return out + "'";
}

// The operators that replace what a regular expression matches, with the
// case they ignore or not.
constexpr std::array<std::pair<std::string_view, text::Flags>, 3> kReplaceOperators = {{
    {"-replace", text::Flags::IgnoreCase},
    {"-ireplace", text::Flags::IgnoreCase},
    {"-creplace", text::Flags::None},
}};

// The text of `subject` (a literal) with what the pattern of `arguments`
// matches replaced by their second text (none: removed); nothing when the
// replacement refers to what was matched ("$1") or the pattern is one this
// reading cannot follow.
std::optional<std::string> replaced(std::string_view subject, const LiteralList& arguments,
                                    text::Flags flags) {
    const std::string replacement =
        arguments.items.size() == 2 ? text_of(arguments.items[1]) : std::string();
    if (replacement.find('$') != std::string::npos) {
        return std::nullopt;
    }
    try {
        return text::Regex::compile(text_of(arguments.items[0]), flags)
            .replace(text_of(subject), replacement);
    } catch (const text::RegexError&) {
        return std::nullopt;
    }
}

// Longest text a multiplied literal is read as; a longer one stays as
// written.
constexpr size_t kLongestProduct = 4096;

// The whole number at `k`, decimal ("3", "3l", and quoted "'3'" when
// `quoted_too`) or hexadecimal ("0x3"), and where it ends.
std::optional<std::pair<size_t, size_t>> number_at(std::string_view code, size_t k,
                                                   bool quoted_too) {
    const bool quoted = quoted_too && k < code.size() && (code[k] == '\'' || code[k] == '"');
    const size_t start = quoted ? k + 1 : k;
    const bool hex = !quoted && (code.substr(start, 2) == "0x" || code.substr(start, 2) == "0X");
    const size_t digits = hex ? start + 2 : start;
    size_t end = digits;
    while (end < code.size() && end - digits < 7 &&
           (hex ? std::isxdigit(static_cast<unsigned char>(code[end]))
                : std::isdigit(static_cast<unsigned char>(code[end])))) {
        ++end;
    }
    if (end == digits) {
        return std::nullopt;
    }
    const size_t count =
        std::stoul(std::string(code.substr(digits, end - digits)), nullptr, hex ? 16 : 10);
    if (quoted) {
        if (end == code.size() || code[end] != code[k]) {
            return std::nullopt;
        }
        ++end;
    } else if (end < code.size() && std::tolower(static_cast<unsigned char>(code[end])) == 'l') {
        ++end;
    }
    if (end < code.size() && (is_word_char(code[end]) || code[end] == '.')) {
        return std::nullopt;  // a number this reading does not know ("2.5", "1kb")
    }
    return std::pair{count, end};
}

std::optional<std::pair<size_t, size_t>> multiplier_after(std::string_view code, size_t end) {
    const size_t star = code.find_first_not_of(kSpace, end);
    if (star == std::string_view::npos || code[star] != '*' || code.substr(star, 2) == "*=") {
        return std::nullopt;
    }
    const size_t k = code.find_first_not_of(kSpace, star + 1);
    return k == std::string_view::npos ? std::nullopt : number_at(code, k, true);
}

// The literal that `item` multiplied by the count after `end` gives, `end`
// moved past the count: "'ab' * 2" is 'abab'.
std::optional<std::string> repeated(std::string_view code, std::string_view item, size_t& end) {
    const auto count = multiplier_after(code, end);
    if (!count) {
        return std::nullopt;
    }
    const auto [times, after] = *count;
    const std::string value = unquoted(literal_at(item, 0).inside, item[0]);
    if (!value.empty() && times > kLongestProduct / value.size()) {
        return std::nullopt;
    }
    std::string product;
    for (size_t n = 0; n < times; ++n) {
        product += value;
    }
    end = after;
    return literal_of(product);
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What literals give: one string, or an array of them (an array of one
// too, which "-join" and methods treat as an array).
struct Folded {
    std::vector<std::string> items;  // literals, quotes and all
    bool array = false;
};

// An argument of a method call that this reading knows: a plain literal
// (`text`) or a whole number.
struct Argument {
    std::optional<std::string> text;
    long long number = 0;
};

// The whole number at `k`, a minus before it allowed, and where it ends.
std::optional<std::pair<long long, size_t>> signed_number_at(std::string_view code, size_t k) {
    const bool minus = k < code.size() && code[k] == '-';
    const auto number = number_at(code, minus ? k + 1 : k, false);
    if (!number) {
        return std::nullopt;
    }
    const auto value = static_cast<long long>(number->first);
    return std::pair{minus ? -value : value, number->second};
}

// The arguments of a call from `k` (after its "(") to its ")", and where
// the call ends; nothing when any of them is other than a plain literal or
// a whole number.
std::optional<std::pair<std::vector<Argument>, size_t>> arguments_at(std::string_view code,
                                                                     size_t k) {
    std::vector<Argument> arguments;
    k = code.find_first_not_of(kSpace, k);
    if (k != std::string_view::npos && code[k] == ')') {
        return std::pair{arguments, k + 1};
    }
    while (k != std::string_view::npos) {
        Argument argument;
        if (code[k] == '\'' || code[k] == '"') {
            const Literal literal = literal_at(code, k);
            if (!literal.closed ||
                (code[k] == '"' && literal.inside.find_first_of("$`") != std::string_view::npos)) {
                return std::nullopt;
            }
            argument.text = unquoted(literal.inside, code[k]);
            k = literal.end;
        } else if (const auto number = signed_number_at(code, k)) {
            argument.number = number->first;
            k = number->second;
        } else {
            return std::nullopt;
        }
        arguments.push_back(std::move(argument));
        k = code.find_first_not_of(kSpace, k);
        if (k != std::string_view::npos && code[k] == ')') {
            return std::pair{std::move(arguments), k + 1};
        }
        if (k == std::string_view::npos || code[k] != ',') {
            return std::nullopt;
        }
        k = code.find_first_not_of(kSpace, k + 1);
    }
    return std::nullopt;
}

// `value` with the characters of `set` taken off the ends that `method`
// (Trim, TrimStart or TrimEnd, lower case) trims.
std::string trimmed(std::string_view value, std::string_view method, const std::string& set) {
    const size_t first = method == "trimend" ? 0 : value.find_first_not_of(set);
    if (first == std::string_view::npos) {
        return "";
    }
    const size_t last = method == "trimstart" ? value.size() - 1 : value.find_last_not_of(set);
    return std::string(value.substr(first, last - first + 1));
}

// The text that string method `method` (lower case) gives for `value`, as
// .NET gives it; nothing for a method or arguments this reading does not
// know. Positions count UTF-16 units, so they are read on ASCII only.
std::optional<std::string> string_method(std::string_view value, std::string_view method,
                                         const std::vector<Argument>& arguments) {
    const auto texts = [&arguments](size_t count) {
        return arguments.size() == count &&
               std::all_of(arguments.begin(), arguments.end(),
                           [](const Argument& a) { return a.text.has_value(); });
    };
    const auto numbers = [&arguments](size_t from) {
        return std::all_of(arguments.begin() + static_cast<std::ptrdiff_t>(from), arguments.end(),
                           [](const Argument& a) { return !a.text && a.number >= 0; });
    };
    const auto size = static_cast<long long>(value.size());
    if (method == "tostring" || method == "clone" || method == "tolower" || method == "toupper" ||
        method == "tolowerinvariant" || method == "toupperinvariant") {
        // Matching ignores letter case: what these give matches alike.
        return arguments.empty() ? std::optional<std::string>(value) : std::nullopt;
    }
    if (method == "replace" && texts(2) && !arguments[0].text->empty()) {
        std::string out;
        const std::string& from = *arguments[0].text;
        size_t at = 0;
        for (size_t found = value.find(from); found != std::string_view::npos;
             found = value.find(from, at)) {
            out.append(value.substr(at, found - at)).append(*arguments[1].text);
            at = found + from.size();
        }
        return out.append(value.substr(at));
    }
    if (method == "trim" || method == "trimstart" || method == "trimend") {
        if (arguments.empty()) {
            return is_ascii(value) ? std::optional(trimmed(value, method, std::string(kSpace)))
                                   : std::nullopt;
        }
        std::string set;
        for (const Argument& a : arguments) {
            if (!a.text || !is_ascii(*a.text)) {
                return std::nullopt;
            }
            set += *a.text;
        }
        // No characters given ('') trims blanks, as none at all does.
        if (set.empty() && !is_ascii(value)) {
            return std::nullopt;
        }
        return trimmed(value, method, set.empty() ? std::string(kSpace) : set);
    }
    if (!is_ascii(value)) {
        return std::nullopt;
    }
    if ((method == "substring" || method == "remove") && !arguments.empty() &&
        arguments.size() <= 2 && numbers(0)) {
        const long long start = arguments[0].number;
        const long long count = arguments.size() == 2 ? arguments[1].number : size - start;
        if (start > size || count > size - start) {
            return std::nullopt;  // .NET throws
        }
        const auto s = static_cast<size_t>(start);
        const auto n = static_cast<size_t>(count);
        return method == "substring"
                   ? std::string(value.substr(s, n))
                   : std::string(value.substr(0, s)) + std::string(value.substr(s + n));
    }
    if (method == "insert" && arguments.size() == 2 && !arguments[0].text &&
        arguments[0].number >= 0 && arguments[0].number <= size && arguments[1].text) {
        const auto at = static_cast<size_t>(arguments[0].number);
        return std::string(value.substr(0, at)) + *arguments[1].text +
               std::string(value.substr(at));
    }
    return std::nullopt;
}

// Most items an index of a literal is read as giving.
constexpr size_t kLongestIndex = 4096;

// The positions an index from `k` (after its "[") names, each part a
// range from its first to its last, and where it ends after its "]":
// whole numbers and ranges ("[0]", "[2..0]", "[-1..-3]", "[0,2]"), and
// whether it names one item rather than a slice.
struct Index {
    std::vector<std::pair<long long, long long>> ranges;
    bool single = false;
    size_t end = 0;
};

std::optional<Index> index_at(std::string_view code, size_t k) {
    Index index;
    size_t parts = 0;
    // A number ends at "..", which number_at takes for a decimal point.
    const auto number_before_range = [code](size_t at) {
        const size_t dots = code.find("..", at);
        return signed_number_at(dots < code.find_first_of(",]", at) ? code.substr(0, dots) : code,
                                at);
    };
    while (true) {
        k = code.find_first_not_of(" \t", k);
        const auto first = k == std::string_view::npos ? std::nullopt : number_before_range(k);
        if (!first) {
            return std::nullopt;
        }
        k = code.find_first_not_of(" \t", first->second);
        long long last = first->first;
        const bool range = k != std::string_view::npos && code.substr(k, 2) == "..";
        if (range) {
            k = code.find_first_not_of(" \t", k + 2);
            const auto to = k == std::string_view::npos ? std::nullopt : signed_number_at(code, k);
            if (!to) {
                return std::nullopt;
            }
            last = to->first;
            k = code.find_first_not_of(" \t", to->second);
        }
        index.ranges.emplace_back(first->first, last);
        ++parts;
        index.single = parts == 1 && !range;
        if (k == std::string_view::npos) {
            return std::nullopt;
        }
        if (code[k] == ']') {
            index.end = k + 1;
            return index;
        }
        if (code[k] != ',') {
            return std::nullopt;
        }
        ++k;
    }
}

// The pieces of `value` between the cuts that `cut_from(at)` finds from
// `at` on (npos: no more), each `width` bytes long, as an array of literals.
template <class CutFrom>
Folded pieces_between(std::string_view value, size_t width, CutFrom cut_from) {
    Folded pieces{.items = {}, .array = true};
    size_t at = 0;
    for (size_t cut = cut_from(at); cut != std::string_view::npos; cut = cut_from(at)) {
        pieces.items.push_back(literal_of(value.substr(at, cut - at)));
        at = cut + width;
    }
    pieces.items.push_back(literal_of(value.substr(at)));
    return pieces;
}

// What an index or a method call right after `end` (no blank between, as
// PowerShell reads a member) gives for `subject`, `end` moved past it:
// "'retupmoC-potS'[-1..-13]" is the characters backwards,
// "'StXop-Computer'.Replace('X','')" is 'Stop-Computer'. A method of an
// array is called on each item, as PowerShell does. Nothing for what this
// reading does not know.
std::optional<Folded> postfix_folded(std::string_view code,
                                     const std::vector<std::string_view>& subject, bool array,
                                     size_t& end) {
    if (end >= code.size()) {
        return std::nullopt;
    }
    if (code[end] == '[') {
        const auto index = index_at(code, end + 1);
        std::vector<std::string> pieces;  // what is indexed: characters or items
        if (array) {
            for (std::string_view item : subject) {
                pieces.push_back(text_of(item));
            }
        } else {
            const std::string value = text_of(subject.front());
            if (!index || !is_ascii(value)) {
                return std::nullopt;
            }
            for (char c : value) {
                pieces.emplace_back(1, c);
            }
        }
        if (!index) {
            return std::nullopt;
        }
        Folded folded{.items = {}, .array = !index->single};
        // Past either end a position gives nothing: only the part of each
        // range from -count to count - 1 is walked.
        const auto count = static_cast<long long>(pieces.size());
        for (auto [from, to] : index->ranges) {
            const long long step = to >= from ? 1 : -1;
            from = step > 0 ? std::max(from, -count) : std::min(from, count - 1);
            to = step > 0 ? std::min(to, count - 1) : std::max(to, -count);
            for (long long p = from; step > 0 ? p <= to : p >= to; p += step) {
                if (folded.items.size() == kLongestIndex) {
                    return std::nullopt;
                }
                folded.items.push_back(
                    literal_of(pieces[static_cast<size_t>(p < 0 ? p + count : p)]));
            }
        }
        if (index->single && folded.items.empty()) {
            folded.items.emplace_back("''");
        }
        end = index->end;
        return folded;
    }
    if (code[end] != '.') {
        return std::nullopt;
    }
    // The method's name, bare or quoted ("'a'.'Replace'(...)"), and maybe
    // its Invoke ("'a'.Replace.Invoke(...)"), which calls it alike.
    size_t name_end = end + 1;
    std::string method;
    if (name_end < code.size() && (code[name_end] == '\'' || code[name_end] == '"')) {
        const Literal name = literal_at(code, name_end);
        if (!name.closed) {
            return std::nullopt;
        }
        method = text::to_lower(unquoted(name.inside, code[name_end]));
        name_end = name.end;
    } else {
        while (name_end < code.size() && std::isalnum(static_cast<unsigned char>(code[name_end]))) {
            ++name_end;
        }
        method = text::to_lower(code.substr(end + 1, name_end - end - 1));
    }
    if (starts_folded(code, name_end, ".invoke(")) {
        name_end += std::string_view(".invoke").size();
    }
    if (method.empty() || name_end >= code.size() || code[name_end] != '(') {
        return std::nullopt;
    }
    const auto call = arguments_at(code, name_end + 1);
    if (!call) {
        return std::nullopt;
    }
    Folded folded{.items = {}, .array = array};
    for (std::string_view item : subject) {
        const std::string value = text_of(item);
        if (method == "split" && !array) {
            // One separator character, or none (blanks): what every .NET gives.
            const auto& arguments = call->first;
            const bool one = arguments.size() == 1 && arguments[0].text &&
                             arguments[0].text->size() == 1 && is_ascii(*arguments[0].text);
            if (!(one || (arguments.empty() && is_ascii(value)))) {
                return std::nullopt;
            }
            const std::string separators = one ? *arguments[0].text : std::string(kSpace);
            const Folded pieces = pieces_between(
                value, 1, [&](size_t from) { return value.find_first_of(separators, from); });
            folded.items.insert(folded.items.end(), pieces.items.begin(), pieces.items.end());
            folded.array = true;
            continue;
        }
        const auto result = string_method(value, method, call->first);
        if (!result) {
            return std::nullopt;
        }
        folded.items.push_back(literal_of(*result));
    }
    end = call->second;
    return folded;
}

bool postfix_follows(std::string_view code, size_t k) {
    size_t end = literal_end(code, k);
    return postfix_folded(code, {code.substr(k, end - k)}, false, end).has_value();
}

std::vector<std::string_view> views_of(const Folded& folded) {
    return {folded.items.begin(), folded.items.end()};
}

// The operators that split a text where a regular expression matches,
// with whether they ignore case.
constexpr std::array<std::pair<std::string_view, bool>, 3> kSplitOperators = {{
    {"-split", true},
    {"-isplit", true},
    {"-csplit", false},
}};

// The pieces of `value` between the places `pattern` matches, when the
// pattern is plain text (no character that a regular expression reads
// otherwise); nothing when it is not.
std::optional<Folded> split_by_text(std::string_view value, std::string_view pattern,
                                    bool ignore_case) {
    if (pattern.empty() || !is_ascii(pattern) ||
        pattern.find_first_of("\\^$.|?*+()[]{}#") != std::string_view::npos ||
        std::any_of(pattern.begin(), pattern.end(), is_space)) {
        return std::nullopt;
    }
    const std::string haystack = ignore_case ? text::to_lower(value) : std::string(value);
    const std::string needle = ignore_case ? text::to_lower(pattern) : std::string(pattern);
    if (haystack.size() != value.size()) {
        return std::nullopt;
    }
    return pieces_between(value, needle.size(),
                          [&](size_t from) { return haystack.find(needle, from); });
}

// The literals that `items` (literals listed; an array when `array`) give
// with the index, method or operator after `end` and its operand, `end`
// moved past them; nothing when nothing this reading folds follows.
std::optional<Folded> folded_once(std::string_view code, const std::vector<std::string_view>& items,
                                  bool array, size_t& end) {
    if (auto postfix = postfix_folded(code, items, array, end)) {
        return postfix;
    }
    if (const size_t k = operand_after(code, end, "-join"); k != std::string_view::npos) {
        const auto between = literals_at(code, k);
        if (!between || between->items.size() != 1) {
            return std::nullopt;
        }
        end = between->end;
        return Folded{{single_quoted(items, value_for(between->items[0], '\''))}};
    }
    if (items.size() != 1) {
        return std::nullopt;
    }
    // An array multiplied is its items repeated, not a longer text.
    if (auto product = array ? std::nullopt : repeated(code, items[0], end)) {
        return Folded{{std::move(*product)}};
    }
    if (const size_t f = operand_after(code, end, "-f"); f != std::string_view::npos) {
        const auto arguments = grouped_literals_at(code, f);
        auto text = arguments ? formatted_literal(items[0], arguments->items) : std::nullopt;
        if (text) {
            end = arguments->end;
            return Folded{{std::move(*text)}};
        }
        return std::nullopt;
    }
    for (const auto& [name, ignore_case] : kSplitOperators) {
        const size_t k = operand_after(code, end, name);
        const auto pattern = k == std::string_view::npos ? std::nullopt : literals_at(code, k);
        if (!pattern || pattern->items.size() != 1) {
            continue;
        }
        if (auto pieces =
                split_by_text(text_of(items[0]), text_of(pattern->items[0]), ignore_case)) {
            end = pattern->end;
            return pieces;
        }
    }
    for (const auto& [name, flags] : kReplaceOperators) {
        const size_t r = operand_after(code, end, name);
        const auto arguments =
            r == std::string_view::npos ? std::nullopt : grouped_literals_at(code, r);
        if (arguments && arguments->items.size() <= 2) {
            if (const auto text = replaced(items[0], *arguments, flags)) {
                end = arguments->end;
                return Folded{{literal_of(*text)}};
            }
        }
    }
    return std::nullopt;
}

// `folded` written as code: its literals listed, an array of one or none
// as "@( )", which the next round reads as an array again.
std::string listed_literals(const Folded& folded) {
    std::string out;
    for (const std::string& item : folded.items) {
        out += (out.empty() ? "" : ",") + item;
    }
    return folded.array && folded.items.size() < 2 ? "@(" + out + ")" : out;
}

// Whether `code` at `i` begins with `prefix` (lower case), ignoring case.
bool starts_folded(std::string_view code, size_t i, std::string_view prefix) {
    return code.size() - i >= prefix.size() &&
           text::to_lower(code.substr(i, prefix.size())) == prefix;
}

// The string that "[string]::new(", "::concat(" or "::join(" at `i` builds
// from literals, and where its call ends; nothing when it is given
// anything else.
std::optional<std::pair<std::string, size_t>> string_built_at(std::string_view code, size_t i) {
    for (std::string_view type : {"[string]::", "[system.string]::"}) {
        if (!starts_folded(code, i, type)) {
            continue;
        }
        const size_t name = i + type.size();
        const bool join = starts_folded(code, name, "join(");
        if (!join && !starts_folded(code, name, "new(") && !starts_folded(code, name, "concat(")) {
            return std::nullopt;
        }
        size_t k = code.find('(', name) + 1;
        k = code.find_first_not_of(kSpace, k);
        std::string between;
        if (join) {
            // The separator, then the strings, listed or in one array.
            const bool quoted = k != std::string_view::npos && (code[k] == '\'' || code[k] == '"');
            // Only the one literal: the strings that follow are not separators.
            const auto separator =
                quoted ? literals_at(code.substr(0, literal_end(code, k)), k) : std::nullopt;
            const size_t comma =
                separator ? code.find_first_not_of(kSpace, separator->end) : std::string_view::npos;
            if (comma == std::string_view::npos || code[comma] != ',') {
                return std::nullopt;
            }
            between = value_for(separator->items.front(), '\'');
            k = code.find_first_not_of(kSpace, comma + 1);
        }
        const auto list = k == std::string_view::npos ? std::nullopt : grouped_literals_at(code, k);
        const size_t close =
            list ? code.find_first_not_of(kSpace, list->end) : std::string_view::npos;
        if (close == std::string_view::npos || code[close] != ')') {
            return std::nullopt;
        }
        return std::pair{single_quoted(list->items, between), close + 1};
    }
    return std::nullopt;
}

// Where the whole numbers listed from `k` ("83, 116", each maybe
// "0x53") end, with their values; nothing when anything else is listed.
std::optional<std::pair<std::vector<long long>, size_t>> numbers_at(std::string_view code,
                                                                    size_t k) {
    std::vector<long long> numbers;
    while (true) {
        k = code.find_first_not_of(kSpace, k);
        const auto number = k == std::string_view::npos ? std::nullopt : signed_number_at(code, k);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(number->first);
        k = code.find_first_not_of(kSpace, number->second);
        if (k == std::string_view::npos || code[k] != ',') {
            return std::pair{std::move(numbers), k == std::string_view::npos ? code.size() : k};
        }
        ++k;
    }
}

// The plain literals given to a call at `i` of one of `names` (lower case,
// each ending in its "("), `end` after the call's ")"; nothing when none of
// them is called there or it is given anything else.
std::optional<LiteralList> literals_called(std::string_view code, size_t i,
                                           std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (!starts_folded(code, i, name)) {
            continue;
        }
        auto list = literals_at(code, i + name.size());
        const size_t close =
            list ? code.find_first_not_of(kSpace, list->end) : std::string_view::npos;
        if (close == std::string_view::npos || code[close] != ')') {
            return std::nullopt;
        }
        list->end = close + 1;
        return list;
    }
    return std::nullopt;
}

// The bytes that "[Convert]::FromBase64String('...')" of a plain literal,
// or numbers listed in "[byte[]]( )", "( )" or "@( )", at `k` give, and
// where they end.
std::optional<std::pair<std::string, size_t>> bytes_at(std::string_view code, size_t k) {
    if (const auto call = literals_called(
            code, k, {"[convert]::frombase64string(", "[system.convert]::frombase64string("})) {
        if (call->items.size() != 1) {
            return std::nullopt;
        }
        // .NET passes over blanks inside the text.
        std::string text = text_of(call->items.front());
        std::erase_if(text, is_space);
        const auto bytes = crypto::base64_decode(text);
        return bytes ? std::optional(std::pair{*bytes, call->end}) : std::nullopt;
    }
    for (std::string_view cast : {"[byte[]]", "[system.byte[]]"}) {
        if (starts_folded(code, k, cast)) {
            k = code.find_first_not_of(kSpace, k + cast.size());
            break;
        }
    }
    if (k == std::string_view::npos || (code[k] != '(' && code.substr(k, 2) != "@(")) {
        return std::nullopt;
    }
    const auto numbers = numbers_at(code, k + (code[k] == '@' ? 2 : 1));
    if (!numbers || numbers->second >= code.size() || code[numbers->second] != ')') {
        return std::nullopt;
    }
    std::string bytes;
    for (long long n : numbers->first) {
        if (n < 0 || n > 0xFF) {
            return std::nullopt;
        }
        bytes += static_cast<char>(n);
    }
    return std::pair{bytes, numbers->second + 1};
}

// The text that "[Text.Encoding]::UTF8.GetString( )" at `i` decodes from
// bytes that bytes_at reads, and where the call ends. UTF-8 is read when
// it is well-formed, UTF-16 ("Unicode") when whole, and ASCII, the default
// code page and Latin-1 only when every byte is ASCII, where all agree.
std::optional<std::pair<std::string, size_t>> text_decoded_at(std::string_view code, size_t i) {
    size_t k = i;
    for (std::string_view type : {"[text.encoding]::", "[system.text.encoding]::"}) {
        if (starts_folded(code, i, type)) {
            k = i + type.size();
        }
    }
    size_t name_end = k;
    while (name_end < code.size() && std::isalnum(static_cast<unsigned char>(code[name_end]))) {
        ++name_end;
    }
    if (k == i || !starts_folded(code, name_end, ".getstring(")) {
        return std::nullopt;
    }
    const std::string encoding = text::to_lower(code.substr(k, name_end - k));
    const size_t from =
        code.find_first_not_of(kSpace, name_end + std::string_view(".getstring(").size());
    const auto bytes = from == std::string_view::npos ? std::nullopt : bytes_at(code, from);
    const size_t close =
        bytes ? code.find_first_not_of(kSpace, bytes->second) : std::string_view::npos;
    if (close == std::string_view::npos || code[close] != ')') {
        return std::nullopt;
    }
    const std::string& raw = bytes->first;
    std::string decoded;
    if (encoding == "unicode") {
        if (raw.size() % 2 != 0) {
            return std::nullopt;
        }
        std::u16string units;
        for (size_t n = 0; n < raw.size(); n += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(raw[n]) |
                                           static_cast<unsigned char>(raw[n + 1]) << 8);
        }
        decoded = text::to_utf8(units);
    } else if ((encoding == "utf8" && text::is_valid_utf8(raw)) ||
               ((encoding == "ascii" || encoding == "default" || encoding == "latin1") &&
                is_ascii(raw))) {
        decoded = raw;
    } else {
        return std::nullopt;
    }
    return std::pair{literal_of(decoded), close + 1};
}

// What "[string]::Format(text, values...)" at `i` gives for plain
// literals, as "-f" gives it, and where the call ends.
std::optional<std::pair<std::string, size_t>> string_formatted_at(std::string_view code, size_t i) {
    const auto call = literals_called(code, i, {"[string]::format(", "[system.string]::format("});
    if (!call) {
        return std::nullopt;
    }
    const std::vector<std::string_view> values(call->items.begin() + 1, call->items.end());
    auto text = formatted_literal(call->items.front(), values);
    return text ? std::optional(std::pair{std::move(*text), call->end}) : std::nullopt;
}

// What "[regex]::Replace(text, pattern, replacement)" at `i` gives for
// plain literals (letter case counts, as it does there), and where the
// call ends.
std::optional<std::pair<std::string, size_t>> regex_replaced_at(std::string_view code, size_t i) {
    const auto call =
        literals_called(code, i,
                        {"[regex]::replace(", "[text.regularexpressions.regex]::replace(",
                         "[system.text.regularexpressions.regex]::replace("});
    if (!call || call->items.size() != 3) {
        return std::nullopt;
    }
    const LiteralList arguments{{call->items[1], call->items[2]}, call->end};
    const auto text = replaced(call->items[0], arguments, text::Flags::None);
    return text ? std::optional(std::pair{literal_of(*text), call->end}) : std::nullopt;
}

// Whether the code written so far ends with an operand (a literal, a
// group, an index, a block or a variable): a "-join" after it joins that
// operand, which the fold of the operand reads, and is no "-join" of one.
bool after_operand(std::string_view out) {
    size_t last = out.find_last_not_of(" \t");
    if (last == std::string_view::npos) {
        return false;
    }
    if (std::string_view(")]}'\"").find(out[last]) != std::string_view::npos) {
        return true;
    }
    while (last > 0 && (is_word_char(out[last]) || out[last] == ':')) {
        --last;
    }
    return out[last] == '$';
}

// Literals put together with the format, join and replace operators
// written as the literal they give: "'{1}{0}' -f 'Computer','Stop-'",
// "('Stop','Computer') -join '-'", "-join ('Stop-','Computer')",
// "'StXop-Computer' -replace 'x'".
std::string operators_folded(std::string_view code) {
    return rewritten(code, [code](size_t i, std::string& out) {
        const char c = code[i];
        if (c == '-' && (i == 0 || !is_word_char(code[i - 1])) && !after_operand(out)) {
            const size_t k = operand_after(code, i, "-join");
            if (const auto list =
                    k == std::string_view::npos ? std::nullopt : grouped_literals_at(code, k)) {
                // An index or method binds tighter: "-join 'abc'[2..0]" is 'cba'.
                size_t end = list->end;
                std::vector<std::string_view> items = list->items;
                bool array = code[k] == '@' || items.size() > 1;
                Folded folded;
                while (auto next = postfix_folded(code, items, array, end)) {
                    folded = std::move(*next);
                    items = views_of(folded);
                    array = folded.array;
                }
                out += single_quoted(items, "");
                return end;
            }
        }
        if (c == '[') {
            for (const auto& built_at :
                 {string_built_at, string_formatted_at, text_decoded_at, regex_replaced_at}) {
                if (const auto built = built_at(code, i)) {
                    out += built->first;
                    return built->second;
                }
            }
        }
        if (c != '\'' && c != '"' && c != '(' && code.substr(i, 2) != "@(") {
            out += c;
            return i + 1;
        }
        const auto list = grouped_literals_at(code, i);
        if (!list) {
            const size_t end = c == '(' || c == '@' ? i + 1 : literal_end(code, i);
            out.append(code.substr(i, end - i));
            return end;
        }
        // A chain of operators folds from the left: each takes the literals
        // the one before gave.
        size_t end = list->end;
        std::vector<std::string_view> items = list->items;
        Folded folded;
        bool array = c == '@' || items.size() > 1;
        bool any = false;
        while (auto next = folded_once(code, items, array, end)) {
            folded = std::move(*next);
            items = views_of(folded);
            array = folded.array;
            any = true;
        }
        out += any ? std::string_view(listed_literals(folded)) : code.substr(i, end - i);
        return end;
    });
}

// Whether `word` is `name` or a prefix of it at least `shortest` long, as
// PowerShell takes a parameter's name.
bool parameter_is(std::string_view word, std::string_view name, size_t shortest) {
    return word.size() >= shortest && word.size() <= name.size() &&
           name.starts_with(text::to_lower(word));
}

// A Set-Variable or New-Variable command at `i` ("sv a 'Stop-'",
// "Set-Variable -Name a -Value 'Stop-'"): the assignment it makes, its one
// target ending where the command's name does.
Assignment variable_command_at(std::string_view code, size_t i) {
    if (i > 0 && std::string_view(" \t\r\n;({|&").find(code[i - 1]) == std::string_view::npos) {
        return {};
    }
    // The longest name is 12 letters: no need to look further for its end.
    const size_t blank = code.substr(i, 13).find_first_of(" \t");
    if (blank == std::string_view::npos) {
        return {};
    }
    const size_t word_end = i + blank;
    const std::string command = text::to_lower(code.substr(i, blank));
    if (command != "set-variable" && command != "sv" && command != "new-variable" &&
        command != "nv") {
        return {};
    }
    std::optional<std::string> name;
    std::optional<std::string_view> value;
    bool value_known = true;
    size_t given = 0;  // positional arguments so far: the name, then the value
    size_t k = word_end;
    std::string_view wanted;  // the parameter whose value comes next
    while (true) {
        k = code.find_first_not_of(" \t", k);
        if (k == std::string_view::npos ||
            std::string_view(";\r\n)}|").find(code[k]) != std::string_view::npos) {
            break;
        }
        size_t end = code.find_first_of(" \t;\r\n)}|", k);
        end = end == std::string_view::npos ? code.size() : end;
        std::string_view token;
        if (code[k] == '\'' || code[k] == '"') {
            end = literal_end(code, k);
            token = code.substr(k, end - k);
        } else {
            token = code.substr(k, end - k);
        }
        if (token.starts_with('-') && wanted.empty()) {
            // A value may follow the name after a colon ("-Value:'x'").
            const size_t colon = token.find(':');
            const std::string_view parameter = token.substr(1, colon - 1);
            if (parameter_is(parameter, "name", 1)) {
                wanted = "name";
            } else if (parameter_is(parameter, "value", 2)) {
                wanted = "value";
            } else if (!parameter_is(parameter, "force", 1) &&
                       !parameter_is(parameter, "passthru", 1) &&
                       !parameter_is(parameter, "whatif", 1)) {
                wanted = "other";  // -Scope, -Option, ...: their value is not the variable's
            }
            const bool valued = colon != std::string_view::npos && colon + 1 < token.size();
            k = valued && !wanted.empty() ? k + colon + 1 : end;  // a switch's value is its own
            continue;
        }
        const std::string_view role =
            !wanted.empty() ? wanted : (given++ == 0 ? std::string_view("name") : "value");
        wanted = {};
        if (role == "name") {
            const bool quoted = token.starts_with('\'') || token.starts_with('"');
            name = text::to_lower(quoted ? unquoted(literal_at(token, 0).inside, token[0])
                                         : std::string(token));
        } else if (role == "value") {
            const auto literal = literals_at(token, 0);
            value_known = literal && literal->items.size() == 1 && literal->end == token.size();
            value = token;
        }
        k = end;
    }
    if (!name || name->empty()) {
        return {};
    }
    Assignment a;
    a.targets.push_back({*name, word_end});
    a.op = '=';
    if (value && value_known) {
        a.values.push_back(*value);
    }
    return a;
}

Assignment assignment_at(std::string_view code, size_t i) {
    if (code[i] != '$') {
        return variable_command_at(code, i);
    }
    Assignment a;
    size_t k = i;
    while (true) {
        const Variable v = variable_at(code, k);
        if (v.name.empty()) {
            return {};
        }
        a.targets.push_back(v);
        k = code.find_first_not_of(" \t", v.end);
        if (k == std::string_view::npos || code[k] != ',') {
            break;
        }
        k = code.find_first_not_of(" \t", k + 1);
        if (k == std::string_view::npos) {
            return {};
        }
    }
    if (k == std::string_view::npos) {
        return {};
    }
    if (code[k] == '=' && code.substr(k, 2) != "==") {
        a.op = '=';
    } else if (code.substr(k, 2) == "+=") {
        a.op = '+';
    } else if (code.substr(k, 2).ends_with('=') &&
               std::string_view("-*/%").find(code[k]) != std::string_view::npos) {
        a.op = '?';
    } else if (code.substr(k, 3) == "?\?=") {
        a.op = '?';
    } else {
        return {};
    }
    a.values = literal_list(code, code.find('=', k) + 1);
    return a;
}

// What the assignment leaves each of its variables: a literal, or unknown.
void assign(std::map<std::string, std::string, std::less<>>& known, const Assignment& a) {
    const size_t n = a.targets.size();
    for (size_t t = 0; t < n; ++t) {
        const std::string& name = a.targets[t].name;
        const auto old = known.find(name);
        std::optional<std::string> value;
        if (a.op == '=' && (t + 1 < n ? t < a.values.size() : a.values.size() == n)) {
            // The last variable takes every value left, as an array when several.
            // A here-string is kept as the literal of its text, which joins.
            const std::string_view given = a.values[t];
            value = given.starts_with('@') ? single_quoted({given}, "") : std::string(given);
        } else if (a.op == '+' && n == 1 && a.values.size() == 1 && old != known.end()) {
            value = single_quoted({old->second, a.values.front()}, "");
        }
        if (value) {
            known[name] = *value;
        } else if (old != known.end()) {
            known.erase(old);
        }
    }
}

// The parameters that a hashtable at `k` gives when it is splatted, as a
// command line gives them: "@{Name = 'WinDefend'; Force = $true}" gives
// "-Name 'WinDefend' -Force:$true"; a value other than plain literals is
// given as written. Nothing when it is no hashtable this reading follows.
std::optional<std::string> splatted_parameters_at(std::string_view code, size_t k) {
    if (code.substr(k, 2) != "@{") {
        return std::nullopt;
    }
    std::string parameters;
    k += 2;
    while (true) {
        k = code.find_first_not_of(" \t\r\n;", k);
        if (k == std::string_view::npos) {
            return std::nullopt;
        }
        if (code[k] == '}') {
            return parameters;
        }
        std::string key;
        if (code[k] == '\'' || code[k] == '"') {
            const Literal literal = literal_at(code, k);
            if (!literal.closed || literal.inside.find_first_of("$`") != std::string_view::npos) {
                return std::nullopt;
            }
            key = unquoted(literal.inside, code[k]);
            k = literal.end;
        } else {
            const size_t start = k;
            while (k < code.size() &&
                   (std::isalnum(static_cast<unsigned char>(code[k])) || code[k] == '_')) {
                ++k;
            }
            key = code.substr(start, k - start);
        }
        k = code.find_first_not_of(" \t", k);
        if (key.empty() || k == std::string_view::npos || code[k] != '=') {
            return std::nullopt;
        }
        k = code.find_first_not_of(" \t", k + 1);
        if (k == std::string_view::npos) {
            return std::nullopt;
        }
        parameters += (parameters.empty() ? "-" : " -") + key;
        if (const auto list = literals_at(code, k)) {
            for (size_t n = 0; n < list->items.size(); ++n) {
                parameters += (n == 0 ? " " : ",") + std::string(list->items[n]);
            }
            k = list->end;
            continue;
        }
        // Any other value as written, up to the end of its entry: what a
        // parameter is given matters less than that it is given.
        size_t end = k;
        int depth = 0;
        while (end < code.size() && (depth > 0 || std::string_view(";}\r\n").find(code[end]) ==
                                                      std::string_view::npos)) {
            const char c = code[end];
            if (c == '\'' || c == '"') {
                end = literal_end(code, end);
                continue;
            }
            depth += c == '(' || c == '{' || c == '[' ? 1 : 0;
            depth -= (c == ')' || c == '}' || c == ']') && depth > 0 ? 1 : 0;
            ++end;
        }
        if (end == code.size()) {
            return std::nullopt;
        }
        parameters += ":" + std::string(text::trim(code.substr(k, end - k)));
        k = end;
    }
}

}  // namespace

std::string with_string_variables(std::string_view code) {
    std::map<std::string, std::string, std::less<>> known;  // name -> its literal, quotes and all
    // name -> the parameters its hashtable gives when splatted
    std::map<std::string, std::string, std::less<>> splats;
    return rewritten(code, [code, &known, &splats](size_t i, std::string& out) {
        if (code[i] == '\'') {
            const size_t end = literal_end(code, i);
            out.append(code.substr(i, end - i));
            return end;
        }
        if (code[i] == '"') {
            // A double-quoted literal expands the variables in it.
            const Literal literal = literal_at(code, i);
            out += '"';
            for (size_t k = 0; k < literal.inside.size();) {
                const Variable v = variable_at(literal.inside, k);
                const auto value = v.name.empty() ? known.end() : known.find(v.name);
                if (value != known.end() &&
                    value->second.find_first_of("\"`$") == std::string::npos) {
                    out += std::string_view(value->second).substr(1, value->second.size() - 2);
                    k = v.end;
                } else {
                    out += literal.inside[k++];
                }
            }
            if (literal.closed) {
                out += '"';
            }
            return literal.end;
        }
        if (const Assignment a = assignment_at(code, i); a.op != 0) {
            assign(known, a);
            const size_t end = a.targets.back().end;
            for (const Variable& target : a.targets) {
                splats.erase(target.name);
            }
            if (a.op == '=' && a.targets.size() == 1) {
                const size_t value = code.find_first_not_of(kSpace, code.find('=', end) + 1);
                if (auto table = value == std::string_view::npos
                                     ? std::nullopt
                                     : splatted_parameters_at(code, value)) {
                    splats[a.targets.front().name] = std::move(*table);
                } else if (a.values.size() > 1) {
                    // An array of literals splatted gives them one by one.
                    std::string listed;
                    for (std::string_view item : a.values) {
                        listed += (listed.empty() ? "" : " ") + std::string(item);
                    }
                    splats[a.targets.front().name] = std::move(listed);
                }
            }
            out.append(code.substr(i, end - i));
            return end;
        }
        if (const Variable v = variable_at(code, i); !v.name.empty()) {
            const auto value = known.find(v.name);
            out +=
                value != known.end() ? std::string_view(value->second) : code.substr(i, v.end - i);
            return v.end;
        }
        // Splatted, a hashtable gives its parameters, an array its items and
        // a literal itself.
        if (const Variable v = variable_at(code, i, '@'); !v.name.empty()) {
            const auto table = splats.find(v.name);
            const auto value = known.find(v.name);
            out += table != splats.end()  ? std::string_view(table->second)
                   : value != known.end() ? std::string_view(value->second)
                                          : code.substr(i, v.end - i);
            return v.end;
        }
        out += code[i];
        return i + 1;
    });
}

std::string literal_texts(std::string_view code) {
    std::string out;
    size_t i = 0;
    while (i < code.size()) {
        if (comment_at(code, i)) {
            i = comment_end(code, i);
        } else if (code[i] == '\'' || code[i] == '"' || here_string_at(code, i)) {
            const Literal literal = literal_at(code, i);
            const char from = code[i];
            // Each apart from the next, as statements are.
            out += unquoted(literal.inside, from);
            out += ";\n";
            i = literal.end;
        } else {
            ++i;
        }
    }
    return out;
}

namespace {

// The argument at `k` (blanks before it allowed) of a call whose ")" is
// at `end`, and where it ends: a literal, as its text when `unquote` and
// as written otherwise, or else the code up to the next comma or
// parenthesis ("$true", "$path").
std::pair<std::string, size_t> argument_at(std::string_view code, size_t k, size_t end,
                                           bool unquote) {
    k = std::min(code.find_first_not_of(kSpace, k), end);
    if (code[k] == '\'' || code[k] == '"') {
        const Literal literal = literal_at(code, k);
        if (literal.closed && literal.end <= end) {
            return {unquote ? unquoted(literal.inside, code[k])
                            : std::string(code.substr(k, literal.end - k)),
                    literal.end};
        }
    }
    const size_t stop = std::min(code.find_first_of(",()", k), end);
    return {text::trim(code.substr(k, stop - k)), stop};
}

}  // namespace

// Longest name of a method of a PowerShell object read, with blanks
// before its "(", and the longest arguments read.
constexpr size_t kLongestMethod = 16;
constexpr size_t kLongestArguments = 512;

std::string added_commands(std::string_view code) {
    std::string out;
    // Folded byte for byte, so that places in it are places in the code.
    std::string folded(code);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    size_t i = folded.find(".add");
    while (i != std::string::npos) {
        // The methods' names are short: the call's "(" is near.
        const std::string_view near = std::string_view(folded).substr(i + 1, kLongestMethod);
        const size_t paren = near.find('(');
        const std::string method =
            paren == std::string_view::npos ? std::string() : text::trim(near.substr(0, paren));
        const size_t open = i + 1 + paren;
        // Arguments are read up to a bound, so that many calls left open
        // cost no more than a few passes.
        const std::string_view bounded =
            code.substr(0, method.empty() ? 0 : std::min(code.size(), open + kLongestArguments));
        const size_t end = method.empty() ? 0 : subexpression_end(bounded, open + 1) - 1;
        if (method == "addcommand") {
            out += out.empty() || out.ends_with('\n') ? "" : " | ";
            out += argument_at(code, open + 1, end, true).first;
        } else if (method == "addparameter") {
            const auto [name, after] = argument_at(code, open + 1, end, true);
            out += " -" + name;
            if (after < end && code[after] == ',') {
                out += " " + argument_at(code, after + 1, end, false).first;
            }
        } else if (method == "addargument") {
            out += " " + argument_at(code, open + 1, end, false).first;
        } else if (method == "addparameters") {
            // A table or list of them, in one statement.
            std::string given(text::trim(code.substr(open + 1, end - open - 1)));
            std::replace_if(
                given.begin(), given.end(), [](char c) { return c == ';' || c == '\n'; }, ' ');
            out += " " + given;
        } else if (method == "addstatement") {
            out += "\n";
        }
        i = folded.find(".add", i + 4);
    }
    return out;
}

std::string called_names(std::string_view code) {
    return code_rewritten(code, [code](size_t i, std::string& out) {
        const char c = code[i];
        const bool call =
            c == '&' ||
            (c == '.' && (i == 0 || is_space(code[i - 1]) ||
                          std::string_view(";|({").find(code[i - 1]) != std::string_view::npos));
        const size_t k = call ? code.find_first_not_of(kSpace, i + 1) : std::string_view::npos;
        const auto name = k == std::string_view::npos ? std::nullopt : grouped_literals_at(code, k);
        if (!name || name->items.size() != 1 || (c == '.' && k == i + 1)) {
            out += c;
            return i + 1;
        }
        const std::string_view item = name->items.front();
        out += c;
        out += ' ';
        out += unquoted(literal_at(item, 0).inside, item[0]);
        return name->end;
    });
}

std::string without_comments(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        if (comment_at(code, i)) {
            out += ' ';
            i = comment_end(code, i);
        } else if (here_string_at(code, i)) {
            const size_t end = here_string_end(code, i);
            out.append(code.substr(i, end - i));
            i = end;
        } else if (code[i] == '\'' || code[i] == '"') {
            const size_t end = literal_end(code, i);
            out.append(code.substr(i, end - i));
            i = end;
        } else {
            out += code[i++];
        }
    }
    return out;
}

std::string ascii_punctuation(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (char32_t c : text::to_u32(code)) {
        switch (c) {
            case U'\u2013':
            case U'\u2014':
            case U'\u2015':
                out += '-';
                break;
            case U'\u2018':
            case U'\u2019':
            case U'\u201A':
            case U'\u201B':
                out += '\'';
                break;
            case U'\u201C':
            case U'\u201D':
            case U'\u201E':
                out += '"';
                break;
            default:
                text::append_utf8(out, c);
                break;
        }
    }
    return out;
}

namespace {

// The literal of the character numbered `n`; nothing for a surrogate or a
// number below 0 or past `largest`, which is no character.
std::optional<std::string> character_literal(long long n, char32_t largest) {
    if (n < 0 || n > static_cast<long long>(largest) || (n >= 0xD800 && n <= 0xDFFF)) {
        return std::nullopt;
    }
    std::string character;
    text::append_utf8(character, static_cast<char32_t>(n));
    return literal_of(character);
}

// The whole number that sums and products of whole numbers from `k`
// give ("80+3", "0x50 + 3*1", "166/2"), and where they end; nothing past
// what a character needs, for a fraction or for anything else.
std::optional<std::pair<long long, size_t>> arithmetic_at(std::string_view code, size_t k) {
    constexpr long long kLargest = 0x10FFFF;
    long long sum = 0;
    long long product = 1;
    char sign = '+';
    char times = '*';  // how the next factor joins the product
    while (true) {
        k = code.find_first_not_of(kSpace, k);
        // A number ends at the next operator, which number_at takes for part of a word.
        const size_t stop = k == std::string_view::npos ? k : code.find_first_of("+-*/%)", k + 1);
        const auto factor =
            k == std::string_view::npos ? std::nullopt : signed_number_at(code.substr(0, stop), k);
        if (!factor || factor->first > kLargest || factor->first < -kLargest) {
            return std::nullopt;
        }
        if (times == '*') {
            product *= factor->first;
        } else if (factor->first == 0 || (times == '/' && product % factor->first != 0)) {
            return std::nullopt;  // a fraction: this reading does not round as a cast does
        } else {
            product = times == '/' ? product / factor->first : product % factor->first;
        }
        if (product > kLargest || product < -kLargest) {
            return std::nullopt;
        }
        k = code.find_first_not_of(kSpace, factor->second);
        const char op = k == std::string_view::npos ? 0 : code[k];
        if (op == '*' || op == '/' || op == '%') {
            times = op;
            ++k;
            continue;
        }
        times = '*';
        sum += sign == '+' ? product : -product;
        if (sum > kLargest || sum < -kLargest) {
            return std::nullopt;
        }
        if (op != '+' && op != '-') {
            return std::pair{sum, k == std::string_view::npos ? code.size() : k};
        }
        sign = op;
        product = 1;
        ++k;
    }
}

// The literal a cast of a number to a character at `i` gives
// ("[char]83", "[char](0x50+3)", "[convert]::ToChar(83)",
// "[char]::ConvertFromUtf32(83)"), or the list of them a cast to an array
// of characters gives ("[char[]](83,116)"), and where the cast ends.
std::optional<std::pair<std::string, size_t>> characters_cast_at(std::string_view code, size_t i) {
    size_t k = i;
    char32_t largest = 0xFFFF;
    bool call = false;  // a method given the number in parentheses
    for (std::string_view type : {"[char", "[system.char"}) {
        if (starts_folded(code, i, type)) {
            k = i + type.size();
        }
    }
    for (std::string_view method :
         {"[convert]::tochar(", "[system.convert]::tochar(", "[char]::convertfromutf32(",
          "[system.char]::convertfromutf32("}) {
        if (starts_folded(code, i, method)) {
            k = i + method.size() - 1;
            call = true;
            // A string of two UTF-16 units beyond U+FFFF.
            largest = method.ends_with("utf32(") ? 0x10FFFF : 0xFFFF;
        }
    }
    const bool array = !call && code.substr(k, 3) == "[]]";
    if (k == i || (!call && !array && code.substr(k, 1) != "]")) {
        return std::nullopt;
    }
    if (!call) {
        k = code.find_first_not_of(kSpace, k + (array ? 3 : 1));
    }
    const bool grouped =
        k != std::string_view::npos && (code[k] == '(' || code.substr(k, 2) == "@(");
    if ((array || call) && !grouped) {
        return std::nullopt;
    }
    if (grouped) {
        k += code[k] == '@' ? 2 : 1;
    }
    std::string literals;
    size_t end = k;
    while (true) {
        k = code.find_first_not_of(kSpace, k);
        // Inside parentheses the number may be a sum ("[char](80+3)").
        const auto number = k == std::string_view::npos ? std::nullopt
                            : grouped                   ? arithmetic_at(code, k)
                                                        : signed_number_at(code, k);
        const auto character = number ? character_literal(number->first, largest) : std::nullopt;
        if (!character) {
            return std::nullopt;
        }
        literals += (literals.empty() ? "" : ",") + *character;
        end = number->second;
        k = code.find_first_not_of(kSpace, end);
        if (!array || k == std::string_view::npos || code[k] != ',') {
            break;
        }
        ++k;
    }
    if (grouped) {
        if (k == std::string_view::npos || code[k] != ')') {
            return std::nullopt;
        }
        end = k + 1;
    }
    return std::pair{array ? "(" + literals + ")" : literals, end};
}

// The characters that numbers piped into a cast of each give, a group at
// `i` ("(83,116 | % { [char]$_ })", ForEach-Object and foreach alike), as
// the list of their literals, and where the group ends.
std::optional<std::pair<std::string, size_t>> piped_characters_at(std::string_view code, size_t i) {
    const auto numbers = numbers_at(code, i + (code[i] == '@' ? 2 : 1));
    if (!numbers || numbers->second >= code.size() || code[numbers->second] != '|') {
        return std::nullopt;
    }
    // A word (lower case) at `k` that ends there, and where reading goes on.
    const auto after_word = [code](size_t k, std::string_view word) {
        const size_t end = k + word.size();
        return k != std::string_view::npos && starts_folded(code, k, word) &&
                       (end == code.size() || !is_word_char(code[end]) || word == "%")
                   ? code.find_first_not_of(kSpace, end)
                   : std::string_view::npos;
    };
    size_t k = code.find_first_not_of(kSpace, numbers->second + 1);
    size_t at = std::string_view::npos;
    for (std::string_view command : {"foreach-object", "foreach", "%"}) {
        at = at == std::string_view::npos ? after_word(k, command) : at;
    }
    if (const size_t process = after_word(at, "-process"); process != std::string_view::npos) {
        at = process;
    }
    if (at == std::string_view::npos || code[at] != '{') {
        return std::nullopt;
    }
    // The block: "[char]", maybe "[int]", then the item, maybe in
    // parentheses, blanks anywhere between.
    k = after_word(code.find_first_not_of(kSpace, at + 1), "[char]");
    if (const size_t to_int = after_word(k, "[int]"); to_int != std::string_view::npos) {
        k = to_int;
    }
    const bool grouped = k != std::string_view::npos && code[k] == '(';
    if (grouped) {
        k = code.find_first_not_of(kSpace, k + 1);
    }
    size_t item = std::string_view::npos;
    for (std::string_view name : {"$_", "$psitem"}) {
        item = item == std::string_view::npos ? after_word(k, name) : item;
    }
    k = item;
    if (grouped && k != std::string_view::npos) {
        k = code[k] == ')' ? code.find_first_not_of(kSpace, k + 1) : std::string_view::npos;
    }
    if (k != std::string_view::npos && code[k] == ';') {
        k = code.find_first_not_of(kSpace, k + 1);
    }
    const size_t close = k != std::string_view::npos && code[k] == '}'
                             ? code.find_first_not_of(kSpace, k + 1)
                             : std::string_view::npos;
    if (close == std::string_view::npos || code[close] != ')') {
        return std::nullopt;
    }
    std::string literals;
    for (long long n : numbers->first) {
        const auto character = character_literal(n, 0xFFFF);
        if (!character) {
            return std::nullopt;
        }
        literals += (literals.empty() ? "" : ",") + *character;
    }
    return std::pair{"(" + literals + ")", close + 1};
}

// The code with casts of numbers to characters written as the literals
// they give: "[char]83 + 'top'" reads "'S' + 'top'".
std::string characters_read(std::string_view code) {
    return code_rewritten(code, [code](size_t i, std::string& out) {
        const char c = code[i];
        if (c == '[') {
            if (const auto cast = characters_cast_at(code, i)) {
                out += cast->first;
                return cast->second;
            }
        }
        if (c == '(' || code.substr(i, 2) == "@(") {
            if (const auto piped = piped_characters_at(code, i)) {
                out += piped->first;
                return piped->second;
            }
        }
        out += c;
        return i + 1;
    });
}

std::string plus_joined(std::string_view code) {
    const std::vector<size_t> multiplied = multiplied_groups(code);
    return rewritten(code, [code, &multiplied](size_t i, std::string& out) {
        const char c = code[i];
        if (c != '\'' && c != '"') {
            out += c;
            return i + 1;
        }
        Literal part = literal_at(code, i);
        // A literal that counts a multiplication ("'a' * '2'") joins nothing.
        const size_t before = out.find_last_not_of(kSpace);
        const bool count = before != std::string::npos && out[before] == '*';
        size_t next = part.closed && !count ? joined_next(code, i, part.end, multiplied)
                                            : std::string_view::npos;
        if (next == std::string_view::npos) {
            if (c == '"') {
                out += c;
                out += subexpressions_joined(part.inside);
                if (part.closed) {
                    out += c;
                }
            } else {
                out.append(code.substr(i, part.end - i));
            }
            return part.end;
        }
        // One literal in the first one's quotes, holding every part's text.
        out += c;
        out += c == '"' ? subexpressions_joined(part.inside) : std::string(part.inside);
        while (next != std::string_view::npos) {
            const char quote = code[next];
            part = literal_at(code, next);
            out += quote == c ? std::string(part.inside) : requoted(part.inside, quote, c);
            next = part.closed ? joined_next(code, next, part.end, multiplied)
                               : std::string_view::npos;
        }
        out += c;
        return part.end;
    });
}

}  // namespace

// The code with each here-string that "+" joins to something written as
// the single-quoted literal of its text, which joins like any other.
std::string here_strings_joined(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        size_t end = i + 1;
        if (here_string_at(code, i)) {
            const Literal literal = literal_at(code, i);
            const size_t before = out.find_last_not_of(" \t\r\n(");
            const size_t after = code.find_first_not_of(" \t\r\n)", literal.end);
            const bool joined = (before != std::string::npos && out[before] == '+') ||
                                (after != std::string_view::npos && code[after] == '+');
            const bool plain =
                literal.closed && (code[i + 1] == '\'' ||
                                   literal.inside.find_first_of("$`") == std::string_view::npos);
            if (joined && plain) {
                out += single_quoted({code.substr(i, literal.end - i)}, "");
                i = literal.end;
                continue;
            }
            end = literal.end;
        } else if (comment_at(code, i)) {
            end = comment_end(code, i);
        } else if (code[i] == '\'' || code[i] == '"') {
            end = literal_end(code, i);
        }
        out.append(code.substr(i, end - i));
        i = end;
    }
    return out;
}

// Rounds of joining and folding at most: each may give the next a literal
// to take ("('a' + 'b') * 2 + 'c'").
constexpr int kFoldRounds = 4;

std::string joined_literals(std::string_view code) {
    // Joined before the operators fold, which may take a joined literal,
    // and after, which may give one to join.
    std::string joined = plus_joined(characters_read(here_strings_joined(code)));
    for (int round = 0; round < kFoldRounds; ++round) {
        std::string folded = operators_folded(joined);
        if (folded == joined) {
            break;
        }
        joined = plus_joined(folded);
    }
    return joined;
}

std::string as_powershell_reads(std::string_view code) {
    return joined_literals(escapes_read(ascii_punctuation(code)));
}

namespace {

// A "set name=value" of cmd that begins at `i`: the name folded to lower
// case and the value, up to the command's end ("set x=shut& ..." gives
// "shut"); nothing when no such command begins there.
std::optional<std::pair<std::string, std::string>> cmd_set_at(std::string_view code, size_t i) {
    if (i > 0 && std::string_view(" \t\r\n&|(@\"").find(code[i - 1]) == std::string_view::npos) {
        return std::nullopt;
    }
    if (code.size() - i < 5 || text::to_lower(code.substr(i, 4)) != "set ") {
        return std::nullopt;
    }
    size_t k = code.find_first_not_of(" \t", i + 4);
    if (k == std::string_view::npos || code[k] == '/') {
        return std::nullopt;  // /a and /p give what this reading cannot know
    }
    const bool quoted = code[k] == '"';
    const size_t start = quoted ? k + 1 : k;
    const size_t equals = code.find('=', start);
    const size_t end = code.find_first_of(quoted ? "\"\r\n" : "&|\"\r\n", start);
    if (equals == std::string_view::npos || equals == start || equals > end) {
        return std::nullopt;
    }
    return std::pair{text::to_lower(code.substr(start, equals - start)),
                     std::string(code.substr(equals + 1, std::min(end, code.size()) - equals - 1))};
}

// `value` cut as "%name:~start,length%" cuts it ("~-3", "~0,-2" count
// from the end); nothing for a cut this reading does not know.
std::optional<std::string> cmd_substring(std::string_view value, std::string_view cut) {
    const auto number = [](std::string_view text) -> std::optional<long> {
        const size_t digits = text.starts_with('-') ? 1 : 0;
        if (text.size() <= digits || text.size() > 6 ||
            !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                         [](char d) { return std::isdigit(static_cast<unsigned char>(d)); })) {
            return std::nullopt;
        }
        return std::stol(std::string(text));
    };
    const size_t comma = cut.find(',');
    const auto first = number(cut.substr(0, comma));
    const auto length = comma == std::string_view::npos ? std::optional<long>(value.size())
                                                        : number(cut.substr(comma + 1));
    if (!first || !length) {
        return std::nullopt;
    }
    const long size = static_cast<long>(value.size());
    const long from = std::clamp(*first < 0 ? size + *first : *first, 0L, size);
    const long to = std::clamp(*length < 0 ? size + *length : from + *length, from, size);
    return std::string(value.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// `value` with what "%name:old=new%" names replaced ("*old=new" replaces
// up to the first one), cmd's case ignored; nothing for one this reading
// does not know.
std::optional<std::string> cmd_replaced(std::string_view value, std::string_view change) {
    const size_t equals = change.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const bool up_to = change.starts_with('*');
    const std::string old = text::to_lower(change.substr(up_to ? 1 : 0, equals - (up_to ? 1 : 0)));
    const std::string_view replacement = change.substr(equals + 1);
    if (old.empty()) {
        return std::nullopt;
    }
    const std::string folded = text::to_lower(value);
    std::string out;
    size_t k = 0;
    for (size_t at = folded.find(old); at != std::string::npos; at = folded.find(old, k)) {
        out += up_to ? std::string_view() : value.substr(k, at - k);
        out += replacement;
        k = at + old.size();
        if (up_to) {
            break;
        }
    }
    return out + std::string(value.substr(k));
}

// The code with the variables that its own "set" commands give read as
// their values, "%x%", "!x!", "%x:~0,4%" and "%x:a=b%" alike: "set x=shut&
// call %x%down" runs shutdown. Others stay as written.
std::string with_cmd_variables(std::string_view code) {
    std::map<std::string, std::string, std::less<>> known;
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        if (const auto set = cmd_set_at(code, i)) {
            known[set->first] = set->second;
        }
        const char c = code[i];
        const size_t close = c == '%' || c == '!' ? code.find(c, i + 1) : std::string_view::npos;
        if (close != std::string_view::npos) {
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            const size_t colon = inside.find(':');
            const auto value = known.find(text::to_lower(inside.substr(0, colon)));
            const std::string_view edit =
                colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1);
            const std::optional<std::string> read =
                value == known.end()    ? std::nullopt
                : edit.empty()          ? std::optional(value->second)
                : edit.starts_with('~') ? cmd_substring(value->second, edit.substr(1))
                                        : cmd_replaced(value->second, edit);
            if (read) {
                out += *read;
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

std::string as_cmd_reads(std::string_view code) {
    const auto in_word = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    };
    std::string out;
    out.reserve(code.size());
    size_t closing = std::string_view::npos;  // the quote that closes a word dropped
    for (size_t i = 0; i < code.size(); ++i) {
        if (i == closing) {
            continue;
        }
        if (code[i] == '^' && i + 1 < code.size()) {
            ++i;
        } else if (code[i] == '"' &&
                   (out.empty() || std::string_view(" \t\r\n&|(<>=,;@").find(out.back()) !=
                                       std::string_view::npos)) {
            // A quoted word without blanks is the word: "net" stop runs net.
            const size_t close = code.find('"', i + 1);
            if (close != std::string_view::npos && close > i + 1 &&
                code.substr(i + 1, close - i - 1).find_first_of(kSpace) == std::string_view::npos) {
                closing = close;
                continue;
            }
        } else if (code[i] == '"' && !out.empty() && in_word(out.back())) {
            // Quotes inside a word open and close nothing the program sees:
            // n""et and n"e"t run net.
            const size_t after = code.find_first_not_of('"', i);
            if (after != std::string_view::npos && in_word(code[after])) {
                i = after - 1;
                continue;
            }
        }
        out += code[i];
    }
    return with_cmd_variables(out);
}

}  // namespace hdb::system
