#pragma once
// A name for the calling thread, as debuggers and process viewers show it.
#include <string>

namespace hdb::platform {

// Names the calling thread; does nothing where the system cannot (names
// longer than 15 bytes are cut on Linux).
void name_this_thread(const std::string& name);

}  // namespace hdb::platform
