#pragma once
// Peers measured by Python in the same run: one Python process times the
// peer over the same data and prints one time in seconds a line; the
// benchmark hands the times out one per iteration.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"

// Runs `script` with the path of a temporary file `file_name` that holds
// `input`, then `extra` arguments; the times it printed, none when Python did
// not run.
inline std::vector<double> python_peer_times(const std::string& file_name, const std::string& input,
                                             const std::string& script,
                                             const std::vector<std::string>& extra = {}) {
    const auto folder = hdb::platform::known_folder(hdb::platform::Folder::Temp).value_or(".");
    const std::string path = folder + "/" + file_name;
    hdb::platform::write_file(path, input);
    std::vector<std::string> args = {"-c", script, path};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto run = hdb::platform::run_process("/usr/bin/python3", args);
    hdb::platform::remove_file(path);
    std::vector<double> times;
    std::istringstream lines(run.out);
    for (double t; lines >> t;) {
        times.push_back(t);
    }
    return times;
}

// The peer's times, handed out one per iteration as manual time.
class PeerTimes {
  public:
    explicit PeerTimes(std::vector<double> times) : times_(std::move(times)) {}

    // False, with the benchmark skipped as `missing`, when there are none.
    bool replay(benchmark::State& state, const char* missing) {
        if (times_.empty()) {
            state.SkipWithError(missing);
            return false;
        }
        for (auto _ : state) {
            state.SetIterationTime(times_[next_++ % times_.size()]);
        }
        return true;
    }

  private:
    std::vector<double> times_;
    size_t next_ = 0;
};
