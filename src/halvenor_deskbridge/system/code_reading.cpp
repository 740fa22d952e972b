#include "system/code_reading.h"

#include <cctype>
#include <map>
#include <optional>
#include <vector>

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

size_t literal_end(std::string_view code, size_t i);

// Where the subexpression whose code begins at `i` (after "$(") ends, after
// its ")". It is code, so literals nest in it: the ")" in "$(")")" belongs
// to the inner literal.
size_t subexpression_end(std::string_view code, size_t i) {
    int depth = 1;
    size_t k = i;
    while (k < code.size()) {
        const char c = code[k];
        if (c == '\'' || c == '"') {
            k = literal_end(code, k);
            continue;
        }
        if (comment_at(code, k)) {
            k = comment_end(code, k);
            continue;
        }
        if (c == '`') {
            k += 2;
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return k + 1;
        }
        ++k;
    }
    return code.size();
}

// Where the literal whose opening quote is at `i` ends, after its closing
// quote: '' stands for ' in single quotes; "" and a backtick escape stand
// for a character in double quotes, where "$( )" holds code.
size_t literal_end(std::string_view code, size_t i) {
    const char quote = code[i];
    size_t k = i + 1;
    while (k < code.size()) {
        if (quote == '"' && code[k] == '`') {
            k += 2;
            continue;
        }
        if (quote == '"' && code.substr(k, 2) == "$(") {
            k = subexpression_end(code, k + 2);
            continue;
        }
        if (code[k] == quote) {
            if (k + 1 < code.size() && code[k + 1] == quote) {
                k += 2;
                continue;
            }
            return k + 1;
        }
        ++k;
    }
    return code.size();
}

// Where a comment or here-string that begins at `i` ends (their text is
// copied as it is), or npos when none begins there.
size_t verbatim_end(std::string_view code, size_t i) {
    if (comment_at(code, i)) {
        return comment_end(code, i);
    }
    return here_string_at(code, i) ? here_string_end(code, i) : std::string_view::npos;
}

struct Literal {
    size_t end;               // after the closing quote
    bool closed;              // false: the text ended first
    std::string_view inside;  // between the quotes
};

Literal literal_at(std::string_view code, size_t i) {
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
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The value of a literal's inside written for the quote `quote`.
std::string requoted(std::string_view inside, char from, char quote) {
    std::string value;
    for (size_t k = 0; k < inside.size(); ++k) {
        value += inside[k];
        if (inside[k] == from && k + 1 < inside.size() && inside[k + 1] == from) {
            ++k;  // '' or "" stands for one quote
        }
    }
    std::string out;
    for (char c : value) {
        out += c;
        if (c == quote) {
            out += quote;
        }
    }
    return out;
}

// After a literal that ends at `end`: where the next literal joined to it
// with "+" begins, or npos.
size_t joined_next(std::string_view code, size_t end) {
    size_t k = end;
    while (k < code.size() && (is_space(code[k]) || code[k] == ')')) {
        ++k;
    }
    if (k == code.size() || code[k] != '+') {
        return std::string_view::npos;
    }
    ++k;
    while (k < code.size() && (is_space(code[k]) || code[k] == '(')) {
        ++k;
    }
    return k < code.size() && (code[k] == '\'' || code[k] == '"') ? k : std::string_view::npos;
}

// The inside of a double-quoted literal with the literals of its "$( )"
// code joined as well: "$(& ('Stop-'+'Computer'))" runs Stop-Computer.
std::string subexpressions_joined(std::string_view inside) {
    std::string out;
    size_t k = 0;
    while (k < inside.size()) {
        if (inside[k] == '`') {
            out.append(inside.substr(k, 2));
            k += 2;
        } else if (inside.substr(k, 2) == "$(") {
            const size_t end = subexpression_end(inside, k + 2);
            const bool closed = inside[end - 1] == ')' && end > k + 2;
            out += "$(";
            out += joined_literals(inside.substr(k + 2, end - k - 2 - (closed ? 1 : 0)));
            if (closed) {
                out += ')';
            }
            k = end;
        } else {
            out += inside[k++];
        }
    }
    return out;
}

// A variable's name at `i` ("$name", "${name}", "$script:name"), and where
// it ends; the name folded to lower case without its scope, empty when no
// variable starts there.
struct Variable {
    std::string name;
    size_t end = 0;
};

Variable variable_at(std::string_view code, size_t i) {
    if (code[i] != '$' || i + 1 >= code.size()) {
        return {};
    }
    const bool braced = code[i + 1] == '{';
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

// The plain literals from `k` to the statement's end, separated by
// commas; empty when anything else is there.
std::vector<std::string_view> literal_list(std::string_view code, size_t k) {
    std::vector<std::string_view> values;
    while (true) {
        k = code.find_first_not_of(" \t", k);
        size_t open = 0;
        while (k != std::string_view::npos && code[k] == '(') {
            ++open;
            k = code.find_first_not_of(" \t", k + 1);
        }
        if (k == std::string_view::npos || (code[k] != '\'' && code[k] != '"')) {
            return {};
        }
        const Literal literal = literal_at(code, k);
        if (!literal.closed ||
            (code[k] == '"' && literal.inside.find_first_of("$`") != std::string_view::npos)) {
            return {};
        }
        values.push_back(code.substr(k, literal.end - k));
        k = literal.end;
        for (; open > 0; --open) {
            k = code.find_first_not_of(" \t", k);
            if (k == std::string_view::npos || code[k] != ')') {
                return {};
            }
            ++k;
        }
        k = code.find_first_not_of(" \t", k);
        if (k == std::string_view::npos ||
            std::string_view(";\r\n)}").find(code[k]) != std::string_view::npos) {
            return values;
        }
        if (code[k] != ',') {
            return {};
        }
        ++k;
    }
}

Assignment assignment_at(std::string_view code, size_t i) {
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

// One literal holding the texts of two, in single quotes.
std::string concatenated(std::string_view first, std::string_view second) {
    std::string out = "'";
    for (std::string_view literal : {first, second}) {
        out += requoted(literal_at(literal, 0).inside, literal[0], '\'');
    }
    return out + "'";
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
            value = std::string(a.values[t]);
        } else if (a.op == '+' && n == 1 && a.values.size() == 1 && old != known.end()) {
            value = concatenated(old->second, a.values.front());
        }
        if (value) {
            known[name] = *value;
        } else if (old != known.end()) {
            known.erase(old);
        }
    }
}

}  // namespace

std::string with_string_variables(std::string_view code) {
    std::map<std::string, std::string, std::less<>> known;  // name -> its literal, quotes and all
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        if (const size_t end = verbatim_end(code, i); end != std::string_view::npos) {
            out.append(code.substr(i, end - i));
            i = end;
        } else if (code[i] == '\'') {
            const size_t end = literal_end(code, i);
            out.append(code.substr(i, end - i));
            i = end;
        } else if (code[i] == '"') {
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
            i = literal.end;
        } else if (const Assignment a = assignment_at(code, i); a.op != 0) {
            assign(known, a);
            const size_t end = a.targets.back().end;
            out.append(code.substr(i, end - i));
            i = end;
        } else if (const Variable v = variable_at(code, i); !v.name.empty()) {
            if (const auto value = known.find(v.name); value != known.end()) {
                out += value->second;
            } else {
                out.append(code.substr(i, v.end - i));
            }
            i = v.end;
        } else {
            out += code[i++];
        }
    }
    return out;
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

std::string joined_literals(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (const size_t end = verbatim_end(code, i); end != std::string_view::npos) {
            out.append(code.substr(i, end - i));
            i = end;
            continue;
        }
        if (c != '\'' && c != '"') {
            out += c;
            ++i;
            continue;
        }
        Literal part = literal_at(code, i);
        size_t next = part.closed ? joined_next(code, part.end) : std::string_view::npos;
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
            i = part.end;
            continue;
        }
        // One literal in the first one's quotes, holding every part's text.
        out += c;
        out += c == '"' ? subexpressions_joined(part.inside) : std::string(part.inside);
        while (next != std::string_view::npos) {
            const char quote = code[next];
            part = literal_at(code, next);
            out += quote == c ? std::string(part.inside) : requoted(part.inside, quote, c);
            next = part.closed ? joined_next(code, part.end) : std::string_view::npos;
        }
        out += c;
        i = part.end;
    }
    return out;
}

std::string as_powershell_reads(std::string_view code) {
    return joined_literals(escapes_read(ascii_punctuation(code)));
}

std::string as_cmd_reads(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '^' && i + 1 < code.size()) {
            ++i;
        }
        out += code[i];
    }
    return out;
}

}  // namespace hdb::system
