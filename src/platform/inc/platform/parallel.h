#pragma once
// Work on large pictures split into bands of rows, one thread a band.
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/machine.h"

namespace hdb::platform {

// Runs work(begin, end) over consecutive bands that cover [0, count), on up to
// `max_threads` threads counting the caller's and no more than the process
// has processors for (with one, all on the caller's thread). `work` must not
// throw. A band whose thread cannot be started runs on the caller's thread
// instead. Returns when every band is done.
template <class Work>
void for_bands(int count, int max_threads, const Work& work) {
    const int cores = usable_processors();
    const int bands = std::clamp(std::min(max_threads, cores), 1, std::max(count, 1));
    const int step = (count + bands - 1) / bands;
    std::vector<std::jthread> helpers;  // joined when they go out of scope
    for (int begin = step; begin < count; begin += step) {
        const int end = std::min(count, begin + step);
        try {
            helpers.emplace_back([&work, begin, end] { work(begin, end); });
        } catch (const std::system_error&) {
            work(begin, end);
        }
    }
    work(0, std::min(count, step));
}

}  // namespace hdb::platform
