#include <sys/utsname.h>

#include <cctype>

#include "platform/machine.h"

namespace hdb::platform {

std::string native_architecture() {
    utsname name{};
    if (::uname(&name) != 0 || name.machine[0] == '\0') {
        return "unknown";
    }
    std::string machine = name.machine;
    for (char& c : machine) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return machine;
}

}  // namespace hdb::platform
