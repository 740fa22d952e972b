#pragma once
// The folders the user lets the AI reach: the two access modes, paths found
// in free text, the one normalisation under which paths are compared, the
// mode the rules give a path, and the summary that refusals quote. Pure
// functions of their arguments and the process environment.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

namespace hdb::folders {

using settings::FolderRule;

inline constexpr std::string_view kRead = "read";    // view only
inline constexpr std::string_view kWrite = "write";  // view and change

struct ModeName {
    std::string_view mode;
    std::string_view name;
};
inline constexpr std::array<ModeName, 2> kModeNames = {{
    {kRead, "Chỉ xem"},
    {kWrite, "Xem và sửa"},
}};

// Whether the text is in POSIX form (begins with "/" or "~").
bool is_posix(std::string_view p);

// The comparison key of a path: trimmed of blanks and then of double quotes,
// environment references expanded (%NAME%, ${NAME}, $NAME), then either the
// POSIX form ("~" expanded, "/" separators) or the Windows form ("/" made
// "\", a bare drive made its root), lexically normalised and lower case.
// Never empty: a blank path gives ".".
std::string norm_path(std::string_view p);

// READ or WRITE as the longest covering rule gives it (the first of equal
// length), or nothing when no rule covers the path.
std::optional<std::string_view> mode_for(std::string_view path,
                                         const std::vector<FolderRule>& rules);

// The path-like pieces of free text in order of appearance, not normalised.
// A file address (file:///C:/..., file://server/share/...) counts as the
// path it names. A text that defeats the search throws
// text::RegexTooComplex; the safety checks that call this refuse then.
std::vector<std::string> paths_in(std::string_view text);

// How a name typed into a file dialog's name box is to be judged.
enum class TypedName {
    Plain,     // a file name: it stays in the dialog's folder
    FullPath,  // a drive and root, a network or device name, an address: paths_in finds it
    Relative,  // relative, root-relative ("\x") or drive-relative ("C:x"): see `typed_in`
};
TypedName typed_name_kind(std::string_view name);

// The full path, lexically normalised, that a relative name typed into a
// file dialog names when the dialog shows `folder`; nothing when that cannot
// be told: the folder is no drive or network path, or the name is relative
// to another drive, whose current folder is unknown.
std::optional<std::string> typed_in(std::string_view name, std::string_view folder);

// "path (mode name), ..." in list order; "không có" for no rules.
std::string describe(const std::vector<FolderRule>& rules);

}  // namespace hdb::folders
