// The screenshot pipeline on a 1920 x 1080 frame: capture, Lanczos down to
// 1280 wide, the BLAKE2b picture key and the PNG at level 3; beside it the
// same resize and PNG encode in Pillow on the same frame, for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crypto/blake2b.h"
#include "platform/screen.h"
#include "python_peer.h"
#include "screen/png.h"
#include "screen/screenshot.h"
#include "screen/view.h"
#include "sim/scene.h"

namespace {

constexpr int kRuns = 15;

// A desktop-like frame: title bars, panels, text-sized strokes in a few
// dozen colours over a light background.
void paint_desktop() {
    hdb::sim::reset_scene();
    hdb::sim::edit_scene([](hdb::sim::Scene& s) {
        s.screen.fill = 0xF3F3F3;
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        };
        for (int i = 0; i < 4000; ++i) {
            const int x = static_cast<int>(next(1900)), y = static_cast<int>(next(1070));
            const int w = 2 + static_cast<int>(next(i % 10 ? 12 : 400));
            const int h = 2 + static_cast<int>(next(i % 10 ? 10 : 200));
            const uint32_t colour = (next(8) * 0x1F1F1F + next(4) * 0x30) & 0xFFFFFF;
            s.screen.rects.push_back({{x, y, x + w, y + h}, colour});
        }
    });
}

hdb::platform::BgraImage frame() {
    paint_desktop();
    return hdb::platform::capture({0, 0, 1920, 1080}).value();
}

void BM_ScreenshotPipeline(benchmark::State& state) {
    paint_desktop();
    for (auto _ : state) {
        auto shot = hdb::platform::capture({0, 0, 1920, 1080}).value();
        auto picture = hdb::server::fit_picture(std::move(shot), 1280, 720);
        benchmark::DoNotOptimize(hdb::crypto::blake2b(hdb::server::rgb_bytes(picture), 16));
        benchmark::DoNotOptimize(hdb::server::encode_png(picture));
    }
}
BENCHMARK(BM_ScreenshotPipeline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly();

// Pillow's times for the same frame, measured once by one Python process
// and handed out one per repetition.
std::vector<double> pillow_times() {
    const auto rgb = hdb::server::rgb_bytes(frame());
    const std::string script = R"(
import io, sys, time
from PIL import Image
im = Image.frombytes("RGB", (1920, 1080), open(sys.argv[1], "rb").read())
for _ in range()" + std::to_string(kRuns) +
                               R"():
    t = time.perf_counter()
    out = io.BytesIO()
    im.resize((1280, 720), Image.LANCZOS).save(out, format="PNG", compress_level=3)
    print(time.perf_counter() - t)
)";
    return python_peer_times("hdb-screenshot-bench.rgb",
                             {reinterpret_cast<const char*>(rgb.data()), rgb.size()}, script);
}

void BM_PillowResizeAndPng(benchmark::State& state) {
    static PeerTimes times(pillow_times());
    times.replay(state, "python3 with Pillow did not run");
}
BENCHMARK(BM_PillowResizeAndPng)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly();

}  // namespace
namespace {

// The pipeline's stages one by one: 0 capture, 1 resize, 2 digest, 3 PNG.
void BM_ScreenshotStage(benchmark::State& state) {
    const auto shot = frame();
    const auto small = hdb::server::fit_picture(shot, 1280, 720);
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:
                benchmark::DoNotOptimize(hdb::platform::capture({0, 0, 1920, 1080}));
                break;
            case 1:
                benchmark::DoNotOptimize(hdb::server::fit_picture(shot, 1280, 720));
                break;
            case 2:
                benchmark::DoNotOptimize(hdb::crypto::blake2b(hdb::server::rgb_bytes(small), 16));
                break;
            default:
                benchmark::DoNotOptimize(hdb::server::encode_png(small));
                break;
        }
    }
}
BENCHMARK(BM_ScreenshotStage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
