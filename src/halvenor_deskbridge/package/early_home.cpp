#include <algorithm>

#include "package/package.h"
#include "platform/environment.h"

namespace hdb::package {

void early_home(const std::vector<std::string>& args) {
    if (std::find(args.begin(), args.end(), "--elevated-bridge") == args.end()) {
        return;
    }
    const auto home = std::find(args.begin(), args.end(), "--home");
    if (home == args.end() || home + 1 == args.end()) {
        return;
    }
    platform::set_env("HDB_HOME", *(home + 1));
}

}  // namespace hdb::package
