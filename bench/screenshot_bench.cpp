// The screenshot pipeline on a captured 1920 x 1080 frame: the picture key,
// Lanczos down to 1280 wide and the PNG at level 3. Beside it Pillow doing
// the same work on the same frame: a 128-bit digest of the frame (BLAKE2b,
// the fastest that Python's standard library has), the same resize and the
// PNG at the same level. Both sides are timed per frame, over a desktop-like
// frame and a noisy one, once on all cores and once pinned to one core.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "crypto/picture_key.h"
#include "imaging/resize.h"
#include "platform/environment.h"
#include "platform/screen.h"
#include "python_peer.h"
#include "screen/png.h"
#include "screen/read_screen_text.h"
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

// Frame 0: the desktop-like one, as captured; frame 1: every pixel random
// (a photo or a video at its worst for the encoder).
hdb::platform::BgraImage frame(int which) {
    paint_desktop();
    hdb::platform::BgraImage shot = hdb::platform::capture({0, 0, 1920, 1080}).value();
    if (which == 1) {
        uint64_t seed = 88172645463325252ull;
        for (size_t i = 0; i < shot.pixels.size(); i += 4) {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            shot.pixels[i] = static_cast<uint8_t>(seed);
            shot.pixels[i + 1] = static_cast<uint8_t>(seed >> 8);
            shot.pixels[i + 2] = static_cast<uint8_t>(seed >> 16);
        }
    }
    return shot;
}

std::string rgb_of(const hdb::platform::BgraImage& picture) {
    std::string rgb;
    rgb.reserve(picture.pixels.size() / 4 * 3);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        rgb.push_back(static_cast<char>(picture.pixels[i + 2]));
        rgb.push_back(static_cast<char>(picture.pixels[i + 1]));
        rgb.push_back(static_cast<char>(picture.pixels[i]));
    }
    return rgb;
}

// The process on one core for as long as it lives (range(1) == 1), on the
// cores it had otherwise.
class OneCore {
  public:
    explicit OneCore(bool pinned) : pinned_(pinned) {
        if (pinned_ && sched_getaffinity(0, sizeof(saved_), &saved_) == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            sched_setaffinity(0, sizeof(one), &one);
        }
    }
    ~OneCore() {
        if (pinned_) {
            sched_setaffinity(0, sizeof(saved_), &saved_);
        }
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

  private:
    bool pinned_;
    cpu_set_t saved_{};
};

// range(0): the frame; range(1): 1 when pinned to one core.
void BM_ScreenshotPipeline(benchmark::State& state) {
    const auto shot = frame(static_cast<int>(state.range(0)));
    const OneCore core(state.range(1) == 1);
    size_t png_bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hdb::crypto::picture_key(shot.pixels));
        const auto picture = hdb::imaging::resize_lanczos(shot, 1280, 720);
        png_bytes = hdb::server::encode_png(picture).size();
    }
    // What the speed bought: the file's size beside the time.
    state.counters["png_kib"] = static_cast<double>(png_bytes) / 1024;
}
BENCHMARK(BM_ScreenshotPipeline)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"frame", "one_core"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly();

// Pillow's times for one frame, on all cores or pinned to one, measured by
// one Python process and handed out one per repetition.
std::vector<double> pillow_times(int which, bool pinned) {
    const std::string script = R"(
import hashlib, io, os, sys, time
from PIL import Image
if sys.argv[2] == "1":
    os.sched_setaffinity(0, {os.sched_getaffinity(0).pop()})
raw = open(sys.argv[1], "rb").read()
im = Image.frombytes("RGB", (1920, 1080), raw)
for _ in range()" + std::to_string(kRuns) + R"():
    t = time.perf_counter()
    hashlib.blake2b(raw, digest_size=16).digest()
    out = io.BytesIO()
    im.resize((1280, 720), Image.LANCZOS).save(out, format="PNG", compress_level=3)
    print(time.perf_counter() - t)
)";
    return python_peer_times("hdb-screenshot-bench.rgb", rgb_of(frame(which)), script,
                             {pinned ? "1" : "0"});
}

void BM_PillowPipeline(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const bool pinned = state.range(1) == 1;
    static std::vector<PeerTimes> times;
    if (times.empty()) {
        for (int f = 0; f < 2; ++f) {
            for (int p = 0; p < 2; ++p) {
                times.emplace_back(pillow_times(f, p == 1));
            }
        }
    }
    times[static_cast<size_t>(which * 2 + (pinned ? 1 : 0))].replay(
        state, "python3 with Pillow did not run");
}
BENCHMARK(BM_PillowPipeline)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"frame", "one_core"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly();

// The pipeline's stages one by one on the desktop-like frame: 0 capture,
// 1 picture key, 2 resize, 3 PNG.
void BM_ScreenshotStage(benchmark::State& state) {
    const auto shot = frame(0);
    const auto small = hdb::imaging::resize_lanczos(shot, 1280, 720);
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:
                benchmark::DoNotOptimize(hdb::platform::capture({0, 0, 1920, 1080}));
                break;
            case 1:
                benchmark::DoNotOptimize(hdb::crypto::picture_key(shot.pixels));
                break;
            case 2:
                benchmark::DoNotOptimize(hdb::imaging::resize_lanczos(shot, 1280, 720));
                break;
            default:
                benchmark::DoNotOptimize(hdb::server::encode_png(small));
                break;
        }
    }
}
BENCHMARK(BM_ScreenshotStage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// read_screen_text of the whole 1080p screen, read again while nothing on
// it changed: the capture (BM_ScreenshotStage/0) plus what the reading adds
// to it (the key of the capture, the cache, the rows and the change report).
void BM_RepeatedReadScreenText(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / "hdb_bench_read_home";
    std::filesystem::remove_all(home);
    hdb::platform::set_env("HDB_HOME", home.string());
    paint_desktop();
    hdb::sim::edit_scene([](hdb::sim::Scene& s) {
        for (int row = 0; row < 40; ++row) {
            const double y = 20 + row * 26;
            s.ocr.lines.push_back({"Dòng chữ số " + std::to_string(row),
                                   {{"Dòng", 40, y, 40, 16}, {"chữ", 86, y, 30, 16}}});
        }
    });
    hdb::server::read_screen_text("screen", 1);  // the first reading recognises
    for (auto _ : state) {
        benchmark::DoNotOptimize(hdb::server::read_screen_text("screen", 1));
    }
    hdb::platform::unset_env("HDB_HOME");
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_RepeatedReadScreenText)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
