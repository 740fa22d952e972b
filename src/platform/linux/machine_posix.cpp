#include <sched.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <thread>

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

int usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace hdb::platform
