#pragma once
// Lexical normalisation of paths: nothing here looks at the file system.
#include <string>
#include <string_view>

namespace hdb::folders {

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
