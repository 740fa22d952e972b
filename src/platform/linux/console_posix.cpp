#include <climits>
#include <cstdlib>

#include "platform/console.h"

namespace hdb::platform {

void set_binary_stdio() {}

std::vector<std::string> command_line_args(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> executable_path() {
    char* path = ::realpath("/proc/self/exe", nullptr);
    if (path == nullptr) {
        return std::nullopt;
    }
    std::string result(path);
    std::free(path);
    return result;
}

}  // namespace hdb::platform
