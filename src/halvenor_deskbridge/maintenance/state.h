#pragma once
// The module's records of the package job and the download, and the one
// lock that guards both. Never destroyed: the job and download threads may
// still run while the process exits.
#include <functional>
#include <mutex>
#include <optional>

#include "maintenance/downloads.h"
#include "maintenance/winget.h"

namespace hdb::maintenance {

struct State {
    std::mutex lock;
    std::optional<JobRecord> job;
    std::optional<DownloadRecord> download;
};

State& state();

// Starts `body` on a thread that does not keep the process alive. The body
// records its own failures; anything it lets through is dropped there.
void start_background(std::function<void()> body);

}  // namespace hdb::maintenance
