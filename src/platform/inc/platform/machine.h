#pragma once
// The computer's own processor architecture, also when this program runs
// under emulation, and the processors this process may use. Never fails.
#include <string>

namespace hdb::platform {

// Lower case, as the system names it: "amd64", "arm64", "x86" on Windows;
// the kernel's name ("x86_64", "aarch64") elsewhere; "unknown" when the
// system cannot tell.
std::string native_architecture();

// How many processors this process may run on (its affinity, as the user or
// a job may have narrowed it), at least 1.
int usable_processors();

}  // namespace hdb::platform
