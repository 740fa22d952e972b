#include "package/installed.h"

#include <atomic>

namespace hdb::package {

namespace {
std::atomic<bool> installed{false};
}  // namespace

void mark_installed() {
    installed.store(true);
}

bool is_installed_program() {
    return installed.load();
}

}  // namespace hdb::package
