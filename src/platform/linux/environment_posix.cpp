#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/environment.h"

extern char** environ;

namespace hdb::platform {

namespace {

char folded(char c) {
    return static_cast<char>(c | 0x20);
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether environment entry `text` ("NAME=value") is a variable named
// `name` without regard to case, as Windows sees it. Every settings reading
// asks for variables that are not set: an entry whose first letter differs
// is passed over at once, the others at their first letter that differs,
// and no entry is read past its end or the name's length (never the long
// values, PATH).
bool names_variable(const char* text, const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (text[i] == '\0' || ascii_lower(text[i]) != ascii_lower(name[i])) {
            return false;
        }
    }
    return text[name.size()] == '=';
}

// The names of the variables whose names equal `name` without regard to
// case: one variable under any spelling.
std::vector<std::string> spellings(const std::string& name) {
    std::vector<std::string> found;
    // No variable's name holds "=" (it ends there).
    if (name.find('=') != std::string::npos) {
        return found;
    }
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (names_variable(*entry, name)) {
            found.emplace_back(*entry, name.size());
        }
    }
    return found;
}

}  // namespace

std::optional<std::string> get_env(const std::string& name) {
    if (name.empty() || name.find('=') != std::string::npos) {
        const char* value = std::getenv(name.c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    // One pass, as getenv and then each other spelling would answer: the
    // exact spelling wherever it stands, else the first entry whose name
    // differs only in case.
    const char* other_spelling = nullptr;
    const char first = folded(name[0]);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* text = *entry;
        // The first letter alone turns most entries away, looked at here
        // without a call for each.
        if (folded(text[0]) != first || !names_variable(text, name)) {
            continue;
        }
        if (std::string_view(text, name.size()) == name) {
            return std::string(text + name.size() + 1);
        }
        if (other_spelling == nullptr) {
            other_spelling = text + name.size() + 1;
        }
    }
    return other_spelling != nullptr ? std::optional<std::string>(other_spelling) : std::nullopt;
}

bool set_env(const std::string& name, const std::string& value) {
    return unset_env(name) && ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool unset_env(const std::string& name) {
    bool ok = ::unsetenv(name.c_str()) == 0;
    for (const std::string& spelling : spellings(name)) {
        ok = ::unsetenv(spelling.c_str()) == 0 && ok;
    }
    return ok;
}

}  // namespace hdb::platform
