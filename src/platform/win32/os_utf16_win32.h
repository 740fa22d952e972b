#pragma once
// UTF-8 <-> UTF-16 for the Win32 wide calls, and file paths in the form the
// wide file functions take.
#include <string>
#include <string_view>

namespace hdb::platform {

// Invalid UTF-8 becomes U+FFFD; invalid UTF-16 (lone surrogates) too.
std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);

// `path` for CreateFileW and friends: absolute paths longer than the classic
// limit get the \\?\ (or \\?\UNC\) prefix, with '/' turned into '\' as that
// prefix turns off the system's normalisation. Relative paths are left as
// they are (the prefix would make them invalid).
std::wstring wide_path(const std::string& path);

// The system's message for an error code, in UTF-8 without the line end.
std::string system_message(unsigned long error);

}  // namespace hdb::platform
