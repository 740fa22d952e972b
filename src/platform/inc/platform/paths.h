#pragma once
// Paths as text, and what a path names on the file system.
//
// The spelling: the system's separator, names joined onto a folder, the
// folder a path is in. Either slash counts as a separator when a path is
// read, as Windows takes both.
//
// Beyond the spelling, the forms that
// reach the same file by another way (short 8.3 names, trailing dots,
// drive-relative paths, junctions and symbolic links, mapped network
// drives) all resolve to one path here, so that a rule on folders cannot be
// escaped by writing a path differently.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Whether `c` separates names in a path: either slash, as Windows reads it.
bool is_path_separator(char c);

// `folder` and then each of `parts`, with a separator before each part
// unless the path so far is empty or already ends with one.
std::string join_path(std::string_view folder, std::initializer_list<std::string_view> parts);

// `name` onto `folder` as Windows joins a name to a folder written in its
// own form: `separator` between them, unless the folder is empty, already
// ends with a separator or is a drive alone ("C:" and "x" are "C:x", the
// name in that drive's current folder).
std::string join_name(std::string_view folder, std::string_view name, char separator);

// Everything before the last separator; empty when there is none.
std::string parent_folder(std::string_view path);

// Everything after the last separator; the whole path when there is none.
std::string_view file_name(std::string_view path);

// Whether the path is written in the device or object namespace ("\\?\",
// "\\.\", "\??\", either slash), which skips the system's normalisation.
bool is_namespace_path(std::string_view path);

// The absolute path the system resolves `path` to: the full path
// (GetFullPathNameW), with its longest existing ancestor replaced by that
// ancestor's final path (GetFinalPathNameByHandleW: long names, links and
// junctions followed, mapped drives as their "\\server\share"). nullopt for
// a namespace path and for a path that cannot be made absolute. Natively, a
// Windows-form path is only checked, not resolved; a POSIX path has its
// existing part resolved with realpath(3).
std::optional<std::string> resolved_path(const std::string& path);

}  // namespace hdb::platform
