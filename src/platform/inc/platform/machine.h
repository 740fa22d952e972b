#pragma once
// The computer's own processor architecture, also when this program runs
// under emulation. Never fails.
#include <string>

namespace hdb::platform {

// Lower case, as the system names it: "amd64", "arm64", "x86" on Windows;
// the kernel's name ("x86_64", "aarch64") elsewhere; "unknown" when the
// system cannot tell.
std::string native_architecture();

}  // namespace hdb::platform
