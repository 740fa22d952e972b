// Authenticode is a Windows matter: nothing checks it here.
#include "platform/authenticode.h"

namespace hdb::platform {

bool authenticode_checked() {
    return false;
}

Signature authenticode_signature(const std::string&) {
    return {false, {}, "Authenticode signatures are checked on Windows only"};
}

}  // namespace hdb::platform
