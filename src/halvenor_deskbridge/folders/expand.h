#pragma once
// Environment references and the home folder in user-entered paths, by the
// rules Windows programs apply.
#include <string>
#include <string_view>

namespace hdb::folders {

// %NAME%, ${NAME} and $NAME (letters, digits, "_", "-") replaced by the
// variable's value, names without regard to case. An unset variable stays as
// written, "%%" gives "%" and "$$" gives "$", an unclosed "%" or "${" leaves
// the rest as it is, and text between single quotes is copied unchanged.
std::string expand_vars(std::string_view path);

// A leading "~" or "~user" replaced by that user's home folder (from
// USERPROFILE, else HOMEDRIVE and HOMEPATH); unchanged when it cannot be told.
std::string expand_user(std::string_view path);

}  // namespace hdb::folders
