#pragma once
// Who may change a file: for a program that runs with administrator rights
// and must not act on what an ordinary process could have put in its way.
// Nothing here throws.
#include <string>

namespace hdb::platform {

// Whether `path` is a plain file of this process's user: a regular file (not
// a link, junction or other reparse point, nor a folder) with one name only,
// owned by the user this process runs as (on Windows also by the
// Administrators group, the owner of what the user's elevated processes
// create). False whenever that cannot be settled.
bool is_own_plain_file(const std::string& path);

// Whether anyone but the administrators may change `path`, or for a folder
// what it holds: its owner is another account, or its access list grants
// writing, adding, deleting or changing its rights to another account. The
// administrators are the Administrators group, SYSTEM and TrustedInstaller on
// Windows, root on Linux; the signed-in user counts as another account, since
// every program of the user could then replace the file. True whenever that
// cannot be settled.
bool writable_by_non_admins(const std::string& path);

}  // namespace hdb::platform
