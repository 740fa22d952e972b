#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/console.h"

namespace hdb::platform {

void set_binary_stdio() {}

void release_console() {}

std::optional<size_t> read_standard_input(char* buffer, size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(0, buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return std::nullopt;
    }
    return static_cast<size_t>(got);
}

bool write_standard_output(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(1, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
}

void widen_standard_output() {
    // What an unprivileged process may ask for by default
    // (/proc/sys/fs/pipe-max-size); refused, or not a pipe, it stays as it is.
    constexpr int kWidth = 1 << 20;
    ::fcntl(1, F_SETPIPE_SZ, kWidth);
}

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
