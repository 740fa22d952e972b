#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "crypto/picture_key.h"

namespace {

// A screen capture's worth of pixels, keyed to tell whether the screen settled.
void BM_PictureKey8MB(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels(8u << 20, 0x5a);
    for (auto _ : state) {
        benchmark::DoNotOptimize(hdb::crypto::picture_key(pixels));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_PictureKey8MB)->Unit(benchmark::kMillisecond);

}  // namespace
