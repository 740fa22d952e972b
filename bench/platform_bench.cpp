// System services on the paths the server takes often: the short sleeps of
// input pacing, saving a record file, digests of downloads.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

using namespace hdb::platform;

// A 4 ms sleep should take about 4 ms, not a whole scheduler tick.
void BM_Sleep4ms(benchmark::State& state) {
    for (auto _ : state) {
        real_clock().sleep(0.004);
    }
}
BENCHMARK(BM_Sleep4ms)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ReplaceSettingsFile(benchmark::State& state) {
    const std::string path = known_folder(Folder::Temp).value_or(".") + "/hdb-bench-settings.json";
    const std::string bytes(4096, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(replace_file(path, bytes));
    }
    remove_file(path);
}
BENCHMARK(BM_ReplaceSettingsFile)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Sha256OneMegabyte(benchmark::State& state) {
    const std::string bytes(1 << 20, 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(sha256(bytes));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_Sha256OneMegabyte);

}  // namespace
