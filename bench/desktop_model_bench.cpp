// The desktop model on its hot paths: a 300-pixel glide (10 events with
// 4 ms pauses: about 40 ms when the sleeps are precise), and ranking a large
// catalogue for one request.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "apps/entry.h"
#include "inputs/mouse.h"
#include "platform/clock.h"

namespace {

using namespace hdb;

void BM_Glide300Pixels(benchmark::State& state) {
    inputs::ScopedHooks hooks({[](uint32_t, std::optional<int>, std::optional<int>, int64_t) {},
                               [] {
                                   return platform::Point{0, 0};
                               },
                               [](double s) { platform::real_clock().sleep(s); }});
    for (auto _ : state) {
        inputs::move(300, 0);
    }
}
BENCHMARK(BM_Glide300Pixels)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BestOf2000Entries(benchmark::State& state) {
    std::vector<apps::AppEntry> entries;
    for (int i = 0; i < 2000; ++i) {
        entries.emplace_back("Ứng dụng số " + std::to_string(i) + " - Công cụ", "C:\\x.lnk",
                             i % 2 ? "menu Start" : "Desktop");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(apps::best("ung dung 1", entries));
    }
}
BENCHMARK(BM_BestOf2000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
