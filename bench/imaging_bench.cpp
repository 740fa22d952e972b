// A 4000 x 3000 photograph through the image edit pipeline: decode, resize
// to 80 %, turn by 17 degrees, sharpen, blur and write a JPEG; beside it
// Pillow doing the same to the same file, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "imaging/edit.h"
#include "imaging/pixels.h"
#include "json/parse.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/image_codec.h"
#include "python_peer.h"

namespace {

constexpr int kRuns = 5;

std::string folder() {
    return hdb::platform::known_folder(hdb::platform::Folder::Temp).value_or(".");
}

// A photograph-like 4000 x 3000 JPEG: smooth light with fine texture.
std::string photo() {
    hdb::platform::BgraImage image{4000, 3000, std::vector<uint8_t>(4000u * 3000u * 4)};
    uint32_t seed = 7;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>(seed >> 27);
            uint8_t* px = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
            px[0] = static_cast<uint8_t>(100 + 80 * std::sin(x / 300.0) + grain);
            px[1] = static_cast<uint8_t>(120 + 60 * std::cos(y / 250.0) + grain);
            px[2] = static_cast<uint8_t>(90 + 70 * std::sin((x + y) / 500.0) + grain);
            px[3] = 255;
        }
    }
    return hdb::platform::encode_image(image, hdb::platform::PixelLayout::Rgb,
                                       hdb::platform::ImageFormat::Jpeg, {})
        .bytes;
}

const std::string& photo_bytes() {
    static const std::string bytes = photo();
    return bytes;
}

// The photograph in a file of its own while `work` runs.
template <class Work>
void with_photo_file(const Work& work) {
    const std::string path = folder() + "/hdb-imaging-bench.jpg";
    hdb::platform::write_file(path, photo_bytes());
    work(path);
    hdb::platform::remove_file(path);
}

const char* kSteps = R"([{"op": "resize", "percent": 80}, {"op": "rotate", "degrees": 17},
                        {"op": "sharpen"}, {"op": "blur", "radius": 2}])";

void BM_ImageEditPipeline(benchmark::State& state) {
    const auto ops = hdb::json::parse(kSteps).as_array();
    const std::string out = folder() + "/hdb-imaging-bench-out.jpg";
    with_photo_file([&](const std::string& path) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(hdb::imaging::edit(path, ops, out));
        }
    });
    hdb::platform::remove_file(out);
}
BENCHMARK(BM_ImageEditPipeline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly();

// Pillow's times for the same file, measured by one Python process and
// handed out one per repetition; it writes beside the file and cleans up.
std::vector<double> pillow_times() {
    const std::string script = R"(
import os, sys, time
from PIL import Image, ImageFilter
out = sys.argv[1] + ".pillow.jpg"
for _ in range()" + std::to_string(kRuns) + R"():
    t = time.perf_counter()
    im = Image.open(sys.argv[1]).convert("RGB")
    im = im.resize((round(im.width * 0.8), round(im.height * 0.8)), Image.LANCZOS)
    im = im.rotate(17, resample=Image.BICUBIC, expand=True, fillcolor="white")
    im = im.filter(ImageFilter.UnsharpMask(radius=2, percent=100, threshold=3))
    im = im.filter(ImageFilter.GaussianBlur(2))
    im.save(out, quality=92, optimize=True)
    preview = im.copy()
    preview.thumbnail((512, 512), Image.LANCZOS)
    preview.save(out + ".preview.jpg", quality=80)
    print(time.perf_counter() - t)
os.remove(out)
os.remove(out + ".preview.jpg")
)";
    return python_peer_times("hdb-imaging-bench-peer.jpg", photo_bytes(), script);
}

void BM_PillowSameEdit(benchmark::State& state) {
    static PeerTimes times(pillow_times());
    times.replay(state, "python3 with Pillow did not run");
}
BENCHMARK(BM_PillowSameEdit)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly();

}  // namespace
namespace {

// The pipeline's parts one by one on the decoded photograph: 0 decode,
// 1 resize, 2 rotate, 3 sharpen, 4 blur, 5 JPEG encode.
void BM_ImageEditStage(benchmark::State& state) {
    using namespace hdb;
    const std::string& bytes = photo_bytes();
    const auto decoded = platform::decode_image(bytes, platform::ImageFormat::Jpeg, 1u << 30);
    const imaging::Picture photo{decoded.raster, imaging::Mode::Rgb};
    const imaging::Picture smaller = imaging::resize(photo, 3200, 2400);
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:
                benchmark::DoNotOptimize(platform::decode_image(bytes, platform::ImageFormat::Jpeg, 1u << 30));
                break;
            case 1:
                benchmark::DoNotOptimize(imaging::resize(photo, 3200, 2400));
                break;
            case 2:
                benchmark::DoNotOptimize(imaging::rotate(smaller, 17));
                break;
            case 3:
                benchmark::DoNotOptimize(imaging::unsharp_mask(smaller, 2, 100, 3));
                break;
            case 4:
                benchmark::DoNotOptimize(imaging::gaussian_blur(smaller, 2));
                break;
            default:
                benchmark::DoNotOptimize(platform::encode_image(
                    smaller.raster, platform::PixelLayout::Rgb, platform::ImageFormat::Jpeg, {}));
                break;
        }
    }
}
BENCHMARK(BM_ImageEditStage)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
