#pragma once
// The action clean_up: measures what the temporary files, the Recycle Bin
// and the browser caches take, and frees it once the user agrees. Measured
// sizes are kept for a minute, so that a clean-up right after a scan asks
// about the figures the scan showed.
#include <string>
#include <vector>

#include "core/action.h"
#include "maintenance/cleanup.h"

namespace hdb::server {

// Seconds a measured size is used again.
inline constexpr double kScanCacheAge = 60.0;

// The sizes of `kinds`, measuring only those without a fresh figure.
maintenance::Figures scan_cached(const std::vector<std::string>& kinds);
// Forgets every measured size, as a new process would (tests).
void forget_scan_cache();

std::string clean_up(const std::vector<std::string>& what, bool scan_only);

namespace actions {
const Action& clean_up();
}

}  // namespace hdb::server
