#include <benchmark/benchmark.h>

#include <string>

#include "crypto/blake2b.h"

namespace {

// A screen capture's worth of pixels, hashed to tell whether the screen settled.
void BM_Blake2b8MB(benchmark::State& state) {
    const std::string pixels(8u << 20, '\x5a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(hdb::crypto::blake2b(pixels, 16));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_Blake2b8MB)->Unit(benchmark::kMillisecond);

}  // namespace
