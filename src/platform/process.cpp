#include "platform/process.h"

namespace hdb::platform {

std::string quote_windows_argument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    // Backslashes are literal unless they precede a quote (then each pair is
    // one backslash) or the closing quote we add.
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string windows_command_line(const std::string& executable,
                                 const std::vector<std::string>& arguments) {
    std::string line = quote_windows_argument(executable);
    for (const std::string& argument : arguments) {
        line += ' ';
        line += quote_windows_argument(argument);
    }
    return line;
}

namespace {

// Length of the valid UTF-8 prefix of the sequence starting at `s[0]`, and
// whether it is a whole character. A broken sequence counts as its longest
// valid start, which becomes one U+FFFD.
struct Scan {
    size_t length;
    bool complete;
};

Scan scan_character(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, true};
    }
    size_t need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    for (size_t i = 1; i <= need; ++i) {
        if (i >= s.size()) {
            return {i, false};
        }
        const unsigned char b = byte(i);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) {
            return {i, false};
        }
    }
    return {need + 1, true};
}

}  // namespace

std::string utf8_with_replacement(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Scan scan = scan_character(bytes);
        if (scan.complete) {
            text.append(bytes.substr(0, scan.length));
        } else {
            text += "\xEF\xBF\xBD";
        }
        bytes.remove_prefix(scan.length);
    }
    return text;
}

}  // namespace hdb::platform
