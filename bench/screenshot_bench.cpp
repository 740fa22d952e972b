// The screenshot pipeline on a captured 1920 x 1080 frame: the picture key,
// Lanczos down to 1280 wide and the PNG at level 3. Beside it Pillow doing
// the same work on the same frame: a 128-bit digest of the frame (BLAKE2b,
// the fastest that Python's standard library has), the same resize and the
// PNG at the same level. Both sides are timed per frame, over a desktop-like
// frame and a noisy one, once on all cores and once pinned to one core; the
// comparison gives the ratios of the times and of the files' sizes, and on
// one core also with Pillow's rows unfiltered as ours are. Then the whole
// reply: a screenshot of the noisy frame asked of the real server over its
// pipes, until the reply's last byte, beside the same capture and pipeline
// in this process and beside the same bytes through a bare pipe.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "crypto/picture_key.h"
#include "imaging/resize.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "python_peer.h"
#include "screen/png.h"
#include "screen/read_screen_text.h"
#include "sim/scene.h"
#include "stdio_round_trip.h"

namespace {

using hdb::bench::OneCore;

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

// The pipeline over one frame: its key, the resize and the PNG; the PNG's size.
size_t pipeline(const hdb::platform::BgraImage& shot) {
    benchmark::DoNotOptimize(hdb::crypto::picture_key(shot.pixels));
    const auto picture = hdb::imaging::resize_lanczos(shot, 1280, 720);
    return hdb::server::encode_png(picture).size();
}

// range(0): the frame; range(1): 1 when pinned to one core.
void BM_ScreenshotPipeline(benchmark::State& state) {
    const auto shot = frame(static_cast<int>(state.range(0)));
    const OneCore core(state.range(1) == 1);
    size_t png_bytes = 0;
    for (auto _ : state) {
        png_bytes = pipeline(shot);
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

// Pillow's run over one frame: its time for each of kRuns runs and the size
// of its file.
struct PillowRun {
    std::vector<double> seconds;
    size_t png_bytes = 0;
};

// Pillow on one frame, on all cores or pinned to one, its rows filtered as
// Pillow chooses (adaptive) or not at all (`unfiltered`, as our writer does:
// Pillow's own deflate at the same level over the rows with no filter, which
// its palette path writes, framed as an RGB file).
PillowRun pillow_run(int which, bool pinned, bool unfiltered) {
    const std::string script = R"(
import hashlib, io, os, struct, sys, time, zlib
from PIL import Image, ImageFile
if sys.argv[2] == "1":
    os.sched_setaffinity(0, {os.sched_getaffinity(0).pop()})
def unfiltered_png(im):
    w, h = im.size
    rows = Image.frombytes("P", (w * 3, h), im.tobytes())
    rows.encoderconfig = (False, 3, -1, b"")
    rows.encoderinfo = {}
    idat = io.BytesIO()
    ImageFile._save(rows, idat, [("zip", (0, 0) + rows.size, 0, "P")])
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", idat.getvalue()) + chunk(b"IEND", b""))
raw = open(sys.argv[1], "rb").read()
im = Image.frombytes("RGB", (1920, 1080), raw)
size = 0
for _ in range(int(sys.argv[4])):
    t = time.perf_counter()
    hashlib.blake2b(raw, digest_size=16).digest()
    small = im.resize((1280, 720), Image.LANCZOS)
    if sys.argv[3] == "1":
        size = len(unfiltered_png(small))
    else:
        out = io.BytesIO()
        small.save(out, format="PNG", compress_level=3)
        size = len(out.getvalue())
    print(time.perf_counter() - t)
print(size)
)";
    std::vector<double> printed =
        python_peer_times("hdb-screenshot-bench.rgb", rgb_of(frame(which)), script,
                          {pinned ? "1" : "0", unfiltered ? "1" : "0", std::to_string(kRuns)});
    PillowRun run;
    if (printed.size() == static_cast<size_t>(kRuns) + 1) {
        run.png_bytes = static_cast<size_t>(printed.back());
        printed.pop_back();
        run.seconds = std::move(printed);
    }
    return run;
}

// Each case's run, made once: (frame, pinned, unfiltered).
const PillowRun& pillow_of(int which, bool pinned, bool unfiltered) {
    static std::map<std::tuple<int, bool, bool>, PillowRun> runs;
    const auto key = std::make_tuple(which, pinned, unfiltered);
    auto found = runs.find(key);
    if (found == runs.end()) {
        found = runs.emplace(key, pillow_run(which, pinned, unfiltered)).first;
    }
    return found->second;
}

void BM_PillowPipeline(benchmark::State& state) {
    PeerTimes(pillow_of(static_cast<int>(state.range(0)), state.range(1) == 1, false).seconds)
        .replay(state, "python3 with Pillow did not run");
}
BENCHMARK(BM_PillowPipeline)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"frame", "one_core"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly();

// Ours beside Pillow on the same frame: range(0) the frame, range(1) 1 when
// pinned to one core, range(2) 1 when Pillow's rows go unfiltered as ours.
// Counters: the medians of the times (ours_ms, pillow_ms) and their ratio
// (time_ratio), the files' sizes (ours_kib, pillow_kib) and theirs
// (size_ratio): what speed was bought with, in the same line.
void BM_ScreenshotBesidePillow(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const bool pinned = state.range(1) == 1;
    const PillowRun& pillow = pillow_of(which, pinned, state.range(2) == 1);
    if (pillow.seconds.empty()) {
        state.SkipWithError("python3 with Pillow did not run");
        return;
    }
    const auto shot = frame(which);
    const OneCore core(pinned);
    std::vector<double> ours;
    size_t png_bytes = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            png_bytes = pipeline(shot);
            ours.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    const double ours_s = hdb::bench::median_of(ours);
    const double pillow_s = hdb::bench::median_of(pillow.seconds);
    state.counters["ours_ms"] = ours_s * 1000;
    state.counters["pillow_ms"] = pillow_s * 1000;
    state.counters["time_ratio"] = ours_s / pillow_s;
    state.counters["ours_kib"] = static_cast<double>(png_bytes) / 1024;
    state.counters["pillow_kib"] = static_cast<double>(pillow.png_bytes) / 1024;
    state.counters["size_ratio"] =
        static_cast<double>(png_bytes) / static_cast<double>(pillow.png_bytes);
}
BENCHMARK(BM_ScreenshotBesidePillow)
    ->ArgNames({"frame", "one_core", "unfiltered"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The floor of a reply: a child that writes the same bytes, held ready, to
// its output at every line it reads, in one call, through a pipe widened
// as the server widens its own (it reads them at the first line).
constexpr const char* kReadyReply = R"(import fcntl, os, sys
try:
    fcntl.fcntl(1, 1031, 1 << 20)  # F_SETPIPE_SZ
except OSError:
    pass
data = None
for line in sys.stdin.buffer:
    data = data or open(sys.argv[1], "rb").read()
    view = memoryview(data)
    while view:
        view = view[os.write(1, view):]
)";

// A screenshot of the noisy frame asked of the real server (its simulated
// screen shows the frame) until the last byte of its reply is read, beside
// the same work in this process (the capture of a simulated screen that
// shows the frame, then the pipeline over it) and beside the floor (the same
// reply's bytes through a pipe, from a child that holds them ready),
// alternately in rounds; range(0) 1: this process and its children pinned
// to one core. Counters: the medians (reply_us, pipeline_us, floor_us), the
// median of the rounds' ratios of reply to pipeline (reply_to_pipeline) and
// the reply's size (reply_mib).
void BM_NoisyScreenshotReplyBesidePipeline(benchmark::State& state) {
    namespace fs = std::filesystem;
    // As the server does: otherwise this side's megabyte buffers are made
    // anew at every call and it pays page faults that the server does not.
    hdb::platform::keep_freed_memory();
    const fs::path folder = fs::temp_directory_path() / "hdb_bench_reply";
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    const OneCore core(state.range(0) == 1);  // the children inherit it
    // Started before the frames exist: a fork after them would leave their
    // pages to be taken back one by one, and the pipeline slowed for it.
    hdb::bench::LineChild ready(
        {"/usr/bin/python3", "-c", kReadyReply, (folder / "reply.txt").string()});
    const auto shot = frame(1);
    hdb::platform::write_file((folder / "noisy.png").string(), hdb::server::encode_png(shot));
    hdb::platform::write_file((folder / "scene.json").string(),
                              R"({"screen": {"png": "noisy.png"}})");
    hdb::platform::set_env("HDB_SIM_SCENE", (folder / "scene.json").string());
    hdb::platform::set_env("HDB_HOME", (folder / "home").string());
    hdb::bench::McpChild server({(hdb::bench::bin_dir() / "HalvenorDeskbridge-Server").string()});
    hdb::platform::unset_env("HDB_SIM_SCENE");
    hdb::platform::unset_env("HDB_HOME");
    // This process's simulated screen shows the frame as the server's does.
    hdb::sim::reset_scene();
    hdb::sim::edit_scene([&](hdb::sim::Scene& s) { s.screen.picture = shot; });
    const std::string request =
        R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"halvenor_computer","arguments":{"action":"screenshot","args":{"region":"screen","full":true}}}})";
    const std::string picture = R"("type":"image")";
    std::string reply;
    if (!server.ready() || !server.time(request, picture, &reply)) {
        state.SkipWithError(("the server gave no picture: " + reply.substr(0, 300)).c_str());
        fs::remove_all(folder);
        return;
    }
    hdb::platform::write_file((folder / "reply.txt").string(), reply + "\n");
    const auto reply_us = [&] { return server.time(request, picture); };
    const auto pipeline_us = [&]() -> std::optional<double> {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pipeline(hdb::platform::capture({0, 0, 1920, 1080}).value()));
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const auto floor_us = [&] { return hdb::bench::time_request(ready, "next", picture); };
    for (auto _ : state) {
        hdb::bench::alternate(state, {reply_us, pipeline_us, floor_us},
                              {"reply", "pipeline", "floor"}, {{0, 1}}, 7, 3);
    }
    state.counters["reply_mib"] = static_cast<double>(reply.size()) / (1 << 20);
    fs::remove_all(folder);
}
BENCHMARK(BM_NoisyScreenshotReplyBesidePipeline)
    ->ArgName("one_core")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
