#include "system/system.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <vector>

#include "apps/match_key.h"
#include "system/code_reading.h"
#include "system/hard_rows.h"
#include "text/regex.h"
#include "text/trim.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::system {

namespace {

using text::Flags;
using text::Regex;

// Some entries name tools of other desktop systems; they stay on the lists.
constexpr std::array<std::string_view, 36> kSystemExes = {
    "activity monitor",
    "app store",
    "appwiz",
    "bash",
    "cmd",
    "compmgmt",
    "conhost",
    "control",
    "devmgmt",
    "disk utility",
    "gpedit",
    "installer",
    "iterm",
    "iterm2",
    "keychain access",
    "mintty",
    "mmc",
    "msconfig",
    "msiexec",
    "ncpa",
    "openconsole",
    "optionalfeatures",
    "powershell",
    "pwsh",
    "regedit",
    "regedt32",
    "script editor",
    "services",
    "system preferences",
    "system settings",
    "systemsettings",
    "taskmgr",
    "terminal",
    "windowsterminal",
    "winstore.app",
    "wsl",
};

// Already in matching-key form. After the first 25, the names Windows
// itself shows, in English and in Vietnamese, for the tools of kSystemExes
// and kBlockedExes.
constexpr auto kSystemAppNames = std::to_array<std::string_view>({
    "settings",
    "cai dat",
    "control panel",
    "registry",
    "regedit",
    "command prompt",
    "cmd",
    "powershell",
    "terminal",
    "windows terminal",
    "task manager",
    "trinh quan ly tac vu",
    "microsoft store",
    "app store",
    "system settings",
    "system preferences",
    "installer",
    "activity monitor",
    "disk utility",
    "keychain access",
    "script editor",
    "iterm",
    "device manager",
    "services",
    "group policy",
    "dau nhac lenh",
    "pa nen dieu khien",
    "trinh soan thao so dang ky",
    "trinh quan ly thiet bi",
    "computer management",
    "quan ly may tinh",
    "group policy editor",
    "edit group policy",
    "trinh soan thao chinh sach nhom cuc bo",
    "chinh sua chinh sach nhom",
    "microsoft management console",
    "system configuration",
    "cau hinh he thong",
    "programs and features",
    "chuong trinh va tinh nang",
    "add or remove programs",
    "them hoac loai bo chuong trinh",
    "network connections",
    "ket noi mang",
    "windows features",
    "turn windows features on or off",
    "tinh nang windows",
    "windows subsystem for linux",
    "he thong con windows danh cho linux",
    "console window host",
    "event viewer",
    "trinh xem su kien",
    "task scheduler",
    "bo lap lich tac vu",
    "disk management",
    "quan ly dia",
    "windows security",
    "bao mat windows",
    "local users and groups",
    "nguoi dung va nhom cuc bo",
    "local security policy",
    "chinh sach bao mat cuc bo",
    "user accounts",
    "tai khoan nguoi dung",
});

// Names of system tools too common as words to count inside a longer name:
// "Dịch vụ" is the Services console.
constexpr std::array<std::string_view, 1> kSystemAppWholeNames = {"dich vu"};

// Stems of Windows' own tools besides kSystemExes that a name may start:
// command-line tools that change the system, and consoles of
// administration. Only the name decision uses them.
constexpr auto kSystemCommands = std::to_array<std::string_view>({
    "auditpol", "bcdedit",  "bitsadmin", "certutil", "cipher",   "cmstp",      "diskshadow",
    "dism",     "eventvwr", "format",    "fsutil",   "icacls",   "manage-bde", "net",
    "net1",     "netsh",    "reg",       "regini",   "regsvr32", "runas",      "sc",
    "schtasks", "secedit",  "shutdown",  "takeown",  "taskkill", "taskschd",   "vssadmin",
    "wbadmin",  "wevtutil", "wmic",      "wusa",
});

// Programs that run whatever they are given: a name that begins with one
// ("wscript x.vbs") names it too.
constexpr std::array<std::string_view, 7> kInterpreters = {
    "pwsh", "wt", "wscript", "cscript", "mshta", "rundll32", "wsl",
};

// Extensions under which a program is still the same tool.
constexpr std::array<std::string_view, 2> kProgramExtensions = {".exe", ".com"};
// Management consoles and Control Panel pages: every one opens a system
// tool (mmc, control).
constexpr std::array<std::string_view, 2> kConsoleExtensions = {".msc", ".cpl"};

// Letters of other scripts that look like Latin ones, and the Latin letter
// (lower case) that Windows' search takes them for.
struct LookAlike {
    char32_t from;
    char to;
};
constexpr auto kLatinLookAlikes = std::to_array<LookAlike>({
    // Cyrillic
    {U'\u0410', 'a'},
    {U'\u0430', 'a'},
    {U'\u0412', 'b'},
    {U'\u0432', 'b'},
    {U'\u0415', 'e'},
    {U'\u0435', 'e'},
    {U'\u041A', 'k'},
    {U'\u043A', 'k'},
    {U'\u041C', 'm'},
    {U'\u043C', 'm'},
    {U'\u041D', 'h'},
    {U'\u043D', 'h'},
    {U'\u041E', 'o'},
    {U'\u043E', 'o'},
    {U'\u0420', 'p'},
    {U'\u0440', 'p'},
    {U'\u0421', 'c'},
    {U'\u0441', 'c'},
    {U'\u0422', 't'},
    {U'\u0442', 't'},
    {U'\u0423', 'y'},
    {U'\u0443', 'y'},
    {U'\u0425', 'x'},
    {U'\u0445', 'x'},
    {U'\u0405', 's'},
    {U'\u0455', 's'},
    {U'\u0406', 'i'},
    {U'\u0456', 'i'},
    {U'\u0408', 'j'},
    {U'\u0458', 'j'},
    {U'\u0501', 'd'},
    {U'\u051B', 'q'},
    {U'\u051C', 'w'},
    {U'\u051D', 'w'},
    {U'\u04BA', 'h'},
    {U'\u04BB', 'h'},
    {U'\u04C0', 'l'},
    {U'\u04CF', 'l'},
    {U'\u04AE', 'y'},
    {U'\u04AF', 'y'},
    // Greek
    {U'\u0391', 'a'},
    {U'\u03B1', 'a'},
    {U'\u0392', 'b'},
    {U'\u0395', 'e'},
    {U'\u0396', 'z'},
    {U'\u0397', 'h'},
    {U'\u0399', 'i'},
    {U'\u03B9', 'i'},
    {U'\u039A', 'k'},
    {U'\u03BA', 'k'},
    {U'\u039C', 'm'},
    {U'\u039D', 'n'},
    {U'\u03BD', 'v'},
    {U'\u039F', 'o'},
    {U'\u03BF', 'o'},
    {U'\u03A1', 'p'},
    {U'\u03C1', 'p'},
    {U'\u03A4', 't'},
    {U'\u03A5', 'y'},
    {U'\u03C5', 'u'},
    {U'\u03A7', 'x'},
    {U'\u03C7', 'x'},
    {U'\u03F2', 'c'},
    {U'\u03F9', 'c'},
    {U'\u03F3', 'j'},
    // Latin letters outside the plain alphabet
    {U'\u0131', 'i'},
    {U'\u0251', 'a'},
    {U'\u0261', 'g'},
});

// Fillers that show as nothing although they are letters, not format
// characters.
constexpr std::array<char32_t, 4> kInvisibleLetters = {U'\u115F', U'\u1160', U'\u3164', U'\uFFA0'};

// Matching keys of names that end in an installer's or a program's file
// extension.
constexpr std::array<std::string_view, 4> kInstallerSuffixes = {" exe", " msi", " pkg", " dmg"};

constexpr std::array<std::string_view, 7> kBlockedExes = {
    "diskmgmt",
    "diskpart",
    "lusrmgr",
    "netplwiz",
    "sechealthui",
    "secpol",
    "useraccountcontrolsettings",
};

const std::vector<Regex>& hard_re() {
    static const std::vector<Regex> patterns = [] {
        std::vector<Regex> compiled;
        for (const HardRow& row : kHardRows) {
            compiled.push_back(Regex::compile(row.pattern, Flags::IgnoreCase | Flags::Multiline));
        }
        return compiled;
    }();
    return patterns;
}

const Regex& system_exe_re() {
    static const Regex pattern = Regex::compile(
        R"((^|[_\-. ])(setup|install|installer|uninst|uninstall|update|updater)([_\-. ]|\d|$)|^(setup|install|unins))",
        Flags::IgnoreCase);
    return pattern;
}

const Regex& blocked_title() {
    static const Regex pattern = Regex::compile(
        "windows security|bảo mật windows|bao mat windows|virus & threat|user accounts|"
        "tài khoản người dùng|disk management|quản lý đĩa|users & groups|users and groups|"
        "passwords|mật khẩu|firewall|tường lửa|bitlocker|filevault|privacy & security|"
        "quyền riêng tư",
        Flags::IgnoreCase);
    return pattern;
}

const Regex& installer_words() {
    static const Regex pattern =
        Regex::compile(R"(\b(setup|installer|install|uninstall|cai dat phan mem)\b)");
    return pattern;
}

// A search that gives up counts as a match: these answers guard the computer.
bool found(const Regex& pattern, std::string_view text) {
    try {
        return pattern.search(text);
    } catch (const text::RegexTooComplex&) {
        return true;
    }
}

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The name as Windows' search reads it, in lower case: compatibility forms
// folded (full-width letters), format characters and marks dropped (zero-
// width joiner, soft hyphen, accents) and letters that look Latin written
// Latin.
std::string search_form(std::string_view name) {
    std::u32string out;
    for (char32_t c : text::nfkd(text::to_u32(name))) {
        const text::Category category = text::category(c);
        if (category == text::Category::Cf || category == text::Category::Mn ||
            std::find(kInvisibleLetters.begin(), kInvisibleLetters.end(), c) !=
                kInvisibleLetters.end()) {
            continue;
        }
        const auto* alike = std::find_if(kLatinLookAlikes.begin(), kLatinLookAlikes.end(),
                                         [c](const LookAlike& l) { return l.from == c; });
        out.push_back(alike != kLatinLookAlikes.end() ? static_cast<char32_t>(alike->to) : c);
    }
    return text::trim(text::to_utf8(text::to_lower(out)));
}

// An address with a scheme ("ms-settings:privacy", "shell:::{...}",
// "search-ms:"), or a shell folder by its class id ("::{...}"): these open
// Windows features, not applications. A drive letter is no scheme.
bool is_address(std::string_view n) {
    if (n.starts_with("::")) {
        return true;
    }
    const size_t colon = n.find(':');
    if (colon == std::string_view::npos || colon < 2 ||
        !std::isalpha(static_cast<unsigned char>(n[0]))) {
        return false;
    }
    return std::all_of(n.begin() + 1, n.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// Windows drops trailing dots and spaces from a file name.
std::string_view without_trailing_dots(std::string_view name) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    return name;
}

// A system tool named by its program file, with or without its folder and
// extension: "regedit", "taskmgr.exe", "gpedit.msc", "C:\Windows\System32\control".
bool names_system_program(std::string_view folded) {
    std::string_view stem = without_trailing_dots(folded);
    if (const size_t slash = stem.find_last_of("\\/"); slash != std::string_view::npos) {
        stem.remove_prefix(slash + 1);
    }
    for (std::string_view extension : kConsoleExtensions) {
        if (stem.size() > extension.size() && stem.ends_with(extension)) {
            return true;
        }
    }
    for (std::string_view extension : kProgramExtensions) {
        if (stem.ends_with(extension)) {
            stem = without_trailing_dots(stem.substr(0, stem.size() - extension.size()));
            break;
        }
    }
    if (listed(kBlockedExes, stem) || listed(kSystemCommands, stem)) {
        return true;
    }
    // The installer words of program names, not of names that are phrases
    // ("Windows Update" is judged by its words).
    return stem.find(' ') == std::string_view::npos ? is_system_exe(stem) : is_system_tool(stem);
}

// Longest fragment quoted when a text defeats the search.
constexpr size_t kFragmentLimit = 200;

// PowerShell's wildcard match of a whole name, case already folded: "*" any
// run, "?" one character, "[...]" one of a set or range.
bool wildcard_matches(std::string_view pattern, std::string_view name) {
    size_t p = 0;
    size_t n = 0;
    size_t star = std::string_view::npos;  // the last "*" seen, to retry from
    size_t star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
            continue;
        }
        size_t next = p + 1;
        bool one = false;
        if (p < pattern.size() && pattern[p] == '[') {
            const size_t close = pattern.find(']', p + 1);
            if (close != std::string_view::npos) {
                for (size_t k = p + 1; k < close; ++k) {
                    if (k + 2 < close && pattern[k + 1] == '-') {
                        one = one || (name[n] >= pattern[k] && name[n] <= pattern[k + 2]);
                        k += 2;
                    } else {
                        one = one || name[n] == pattern[k];
                    }
                }
                next = close + 1;
            }
        } else if (p < pattern.size()) {
            one = pattern[p] == '?' || pattern[p] == name[n];
        }
        if (one) {
            p = next;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// The arguments of a statement, unquoted, parameter names ("-Name:")
// dropped.
std::vector<std::string> arguments(std::string_view statement) {
    std::vector<std::string> found;
    size_t i = 0;
    while (i < statement.size()) {
        const char c = statement[i];
        if (c == ' ' || c == '\t' || c == ',' || c == '|' || c == '(' || c == ')' || c == '{' ||
            c == '}' || c == '=') {
            ++i;
            continue;
        }
        std::string word;
        if (c == '\'' || c == '"') {
            const size_t close = statement.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? statement.size() : close;
            word = statement.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const size_t end = statement.find_first_of(" \t,|(){}=", i);
            word = statement.substr(
                i, end == std::string_view::npos ? std::string_view::npos : end - i);
            i = end == std::string_view::npos ? statement.size() : end;
            if (word.starts_with('-')) {
                // A parameter's name; a value given after a colon is read
                // on its own, quoted or not ("-DisplayName:'Security Center'").
                const size_t colon = word.find(':');
                if (colon != std::string::npos) {
                    i = i - word.size() + colon + 1;
                }
                continue;
            }
        }
        if (!word.empty()) {
            found.push_back(word);
        }
    }
    return found;
}

// `statement` with the first use of each variable of `services` written as
// the Get-Service that gave it, in parentheses (each use stands for the
// same services).
std::string with_services(std::string_view statement,
                          const std::map<std::string, std::string, std::less<>>& services) {
    std::string out;
    std::vector<std::string_view> written;
    size_t i = 0;
    while (i < statement.size()) {
        size_t end = i + 1;
        while (
            statement[i] == '$' && end < statement.size() &&
            (std::isalnum(static_cast<unsigned char>(statement[end])) || statement[end] == '_')) {
            ++end;
        }
        const std::string_view name = statement.substr(i + 1, end - i - 1);
        const auto found = statement[i] == '$' ? services.find(name) : services.end();
        if (found != services.end() &&
            std::find(written.begin(), written.end(), name) == written.end()) {
            written.push_back(name);
            out += "(" + found->second + ")";
        } else {
            out.append(statement.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

// Whether one of the pipeline's stages (each after a "|") is a filter on
// the service's name that no protected service passes: "? Name -like
// 'Spool*'", "Where-Object { $_.DisplayName -match 'print' }". A filter
// this reading cannot judge may pass any service, and one after a stage
// that is no filter may judge a name that stage gave (Add-Member,
// Select-Object) while the service is still passed on.
bool filtered_out(std::string_view stages) {
    // Group 1 is the operator, groups 2 to 4 the value, quoted or not; a
    // value that names a variable is no value this reading knows.
    static const std::array<Regex, 2> filters = {
        Regex::compile(
            R"re(^\s*(?:where-object|where|\?)\s+(?:-property\s*[:\s]\s*)?(?:name|displayname|servicename)\s+-[ic]?(like|match|eq|notlike|notmatch|ne)(?:\s*:\s*|\s+)(?:-value\s*[:\s]\s*)?(?:'([^']*)'|"([^"$]*)"|([^\s'"{}()$]+))\s*$)re",
            Flags::IgnoreCase),
        Regex::compile(
            R"re(^\s*(?:where-object|where|\?)\s*(?:-filterscript\s*[:\s]\s*)?\{\s*\$(?:_|psitem)\.(?:name|displayname|servicename)\s+-[ic]?(like|match|eq|notlike|notmatch|ne)\s+(?:'([^']*)'|"([^"$]*)"|([^\s'"{}()$]+))\s*\}\s*$)re",
            Flags::IgnoreCase),
    };
    static const Regex any_filter =
        Regex::compile(R"(^\s*(where-object|where|\?)(\s|\{|$))", Flags::IgnoreCase);
    size_t start = 0;
    while (start < stages.size()) {
        const size_t end = std::min(stages.find('|', start + 1), stages.size());
        const std::string stage = text::to_lower(stages.substr(start + 1, end - start - 1));
        start = end;
        if (!any_filter.search(stage)) {
            return false;
        }
        for (const Regex& filter : filters) {
            const auto found = filter.search_match(stage);
            if (!found) {
                continue;
            }
            const std::string& how = found->groups[1].text;
            const std::string value =
                found->groups[2].text + found->groups[3].text + found->groups[4].text;
            const bool negated = how.starts_with("not") || how == "ne";
            try {
                const std::optional<Regex> pattern =
                    how.ends_with("match") ? std::optional(Regex::compile(value)) : std::nullopt;
                const bool passes = std::any_of(
                    kProtectedServices.begin(), kProtectedServices.end(),
                    [&](std::string_view service) {
                        const bool hit = pattern                 ? pattern->search(service)
                                         : how.ends_with("like") ? wildcard_matches(value, service)
                                                                 : value == service;
                        return hit != negated;
                    });
                if (!passes) {
                    return true;
                }
            } catch (const text::RegexError&) {
                // A pattern this reading cannot follow may take in any service.
            }
        }
    }
    return false;
}

// A service command whose names take in a protected service: the
// statement, or nothing. PowerShell's service commands expand wildcards in
// names and display names (Stop-Service *defend*, Get-Service win* |
// Stop-Service), and Get-Service without a name gives every service; net
// and sc take a name as it is.
std::optional<std::string> protected_service_named(std::string_view body) {
    static const Regex expanding = Regex::compile(
        R"(\b(stop-service|spsv|suspend-service|remove-service)\b|\bset-service\b(?=.*(\b(disabled|manual|stopped|paused)\b|\s-(s[tm]|star\w*)\s*[:\s]\s*['"(]*(0x)?0*[34]\b|\s-stat\w*\s*[:\s]\s*['"(]*(0x)?0*[17]\b))|\b(get-service|gsv)\b.*\.(stop|pause)\s*\()",
        Flags::IgnoreCase);
    // Every service, maybe through filters, into a command that stops
    // them: group 2 holds the stages before the first such command.
    // Parameters that pick no service by name (-ErrorAction 0, -Exclude x)
    // still give every service.
    static const Regex every = Regex::compile(
        R"(\b(get-service|gsv)(?:\s+-(?!(?:n|d|inp|inc))\w+(?:(?:\s*:\s*|\s+)[^\s|;)-][^\s|;)]*)?)*\s*\)?\s*(\|[^;]*?)??(\|\s*(stop-service|spsv|suspend-service|remove-service|set-service)\b|\|\s*(%|foreach-object|foreach)\s*\{[^}]*\.(stop|pause)\s*\(|\)\s*\.(stop|pause)\s*\())",
        Flags::IgnoreCase);
    static const Regex exact = Regex::compile(
        R"(\b(net1?(\.exe)?\s+(stop|pause)|sc(\.exe)?\s+(\\\\\S+\s+)?(stop|delete|config|pause))\s)",
        Flags::IgnoreCase);
    static const Regex given =
        Regex::compile(R"(^\s*\$(\w+)\s*=\s*((get-service|gsv)\b.*))", Flags::IgnoreCase);
    // Variables given services by an earlier statement: a later one that
    // stops "$x" stops what that Get-Service found.
    std::map<std::string, std::string, std::less<>> services;
    size_t start = 0;
    while (start < body.size()) {
        const size_t end = std::min(body.find_first_of(";\n", start), body.size());
        const std::string_view statement = body.substr(start, end - start);
        start = end + 1;
        const std::string lowered = text::to_lower(statement);
        const std::string judged = with_services(lowered, services);
        if (const auto found = given.search_match(lowered)) {
            services[found->groups[1].text] = found->groups[2].text;
        }
        const bool expands = expanding.search(judged);
        if (!expands && !exact.search(judged)) {
            continue;
        }
        const auto all = expands ? every.search_match(judged) : std::nullopt;
        bool takes_in = all && !filtered_out(all->groups[2].text);
        for (const std::string& name : arguments(judged)) {
            for (std::string_view service : kProtectedServices) {
                takes_in =
                    takes_in || (expands ? wildcard_matches(name, service) : name == service);
            }
        }
        if (takes_in) {
            return text::cut(text::trim(statement), kFragmentLimit);
        }
    }
    return std::nullopt;
}

// How deep literals inside literals are read as the code they hold.
constexpr int kDeepestLiteralCode = 3;

std::optional<std::string> blocked_in(std::string_view text, int depth) {
    // Literals nested past what the readings follow are refused, as a
    // search that gives up is.
    if (literal_depth(ascii_punctuation(text)) > kDeepestReadLiteral) {
        return text::cut(text::trim(text), kFragmentLimit);
    }
    // As written, then as PowerShell reads it, then as cmd reads that: an
    // escaped, typographic or joined spelling runs the same command.
    // Names built at run time from variables given literals are read too,
    // with the comments between words blanked.
    const std::string read = as_powershell_reads(text);
    const std::string cmd_read = as_cmd_reads(read);
    const std::string expanded = joined_literals(with_string_variables(without_comments(read)));
    // ... and the commands called by a literal name or given to a
    // PowerShell object, as a command line.
    const std::string called = called_names(expanded);
    const std::string added = added_commands(expanded);
    std::vector<std::string_view> bodies{text};
    for (std::string_view body :
         {std::string_view(read), std::string_view(cmd_read), std::string_view(expanded),
          std::string_view(called), std::string_view(added)}) {
        if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) {
            bodies.push_back(body);
        }
    }
    for (std::string_view body : bodies) {
        // A search that gives up counts as a match.
        try {
            for (const Regex& pattern : hard_re()) {
                if (const auto match = pattern.search_match(body)) {
                    return text::cut(text::trim(match->str()), kFragmentLimit);
                }
            }
            if (auto statement = protected_service_named(body)) {
                return statement;
            }
        } catch (const text::RegexTooComplex&) {
            return text::cut(text::trim(text), kFragmentLimit);
        }
    }
    // A literal may be run as code: what it holds is judged as code too.
    const std::string held = literal_texts(expanded);
    if (depth < kDeepestLiteralCode && !held.empty() && held != text) {
        return blocked_in(held, depth + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> hard_blocked(std::string_view text) {
    return blocked_in(text, 1);
}

bool matches_hard_row(size_t row, std::string_view text) {
    return found(hard_re().at(row), text);
}

bool is_system_exe(std::string_view exe_stem) {
    const std::string e = text::to_lower(exe_stem);
    return listed(kSystemExes, e) || found(system_exe_re(), e);
}

bool is_system_tool(std::string_view exe_stem) {
    return listed(kSystemExes, text::to_lower(exe_stem));
}

bool is_system_name(std::string_view name) {
    const std::string folded = search_form(name);
    const std::string n = apps::match_key(folded);
    if (n.empty()) {
        return false;
    }
    if (is_address(folded) || names_system_program(folded) || listed(kSystemAppWholeNames, n)) {
        return true;
    }
    for (std::string_view s : kSystemAppNames) {
        const std::string word(s);
        if (n == word || n.starts_with(word + " ") || n.ends_with(" " + word)) {
            return true;
        }
    }
    for (std::string_view stem : kInterpreters) {
        if (n == stem || n.starts_with(std::string(stem) + " ")) {
            return true;
        }
    }
    if (found(installer_words(), n)) {
        return true;
    }
    return std::any_of(kInstallerSuffixes.begin(), kInstallerSuffixes.end(),
                       [&](std::string_view suffix) { return n.ends_with(suffix); });
}

bool is_blocked_window(std::string_view title, std::string_view exe_stem) {
    const std::string e = text::to_lower(exe_stem);
    if (listed(kBlockedExes, e)) {
        return true;
    }
    if (!is_system_exe(e) && e != "applicationframehost") {
        return false;
    }
    return found(blocked_title(), title);
}

}  // namespace hdb::system
