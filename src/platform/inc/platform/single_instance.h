#pragma once
// A name that one process at a time may hold, for as long as it runs:
// a named mutex in the namespace of the Windows logon, a locked file of the
// user on Linux. The claim is never given back before the process ends.
#include <string>

namespace hdb::platform {

enum class InstanceClaim {
    Held,    // this process holds the name now (or held it already)
    Taken,   // another process holds it
    Failed,  // the system refused to tell
};

InstanceClaim claim_instance(const std::string& name);

}  // namespace hdb::platform
