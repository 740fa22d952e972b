#pragma once
// The spellings of a path as programs write them: environment references and
// the home folder expanded by the rules Windows programs apply, and lexical
// normalisation. Nothing here looks at the file system.
#include <string>
#include <string_view>

namespace hdb::folders {

// White space, then double quotes, removed at both ends: the path a program
// uses when it is given the text. White space inside the quotes stays.
std::string cleaned_path(std::string_view path);

// %NAME%, ${NAME} and $NAME (letters, digits, "_", "-") replaced by the
// variable's value, names without regard to case. An unset variable stays as
// written, "%%" gives "%" and "$$" gives "$", an unclosed "%" or "${" leaves
// the rest as it is, and text between single quotes is copied unchanged.
std::string expand_vars(std::string_view path);

// A leading "~" or "~user" replaced by that user's home folder (from
// USERPROFILE, else HOMEDRIVE and HOMEPATH); unchanged when it cannot be told.
std::string expand_user(std::string_view path);

// "/" the only separator: two leading slashes stay two, one or three and
// more become one; "." and empty segments go, ".." removes the segment
// before it (dropped at the root, kept at the start of a relative path).
// An empty result is ".".
std::string normalise_posix(std::string_view path);

// "\" and "/" both separators, written "\". The prefix (a drive "x:", or
// "\\server\share\") never changes and nothing climbs above it; separators
// collapse, "." goes, ".." removes the segment before it (dropped after a
// root, kept at the start of a relative path). An empty result is ".".
std::string normalise_windows(std::string_view path);

}  // namespace hdb::folders
