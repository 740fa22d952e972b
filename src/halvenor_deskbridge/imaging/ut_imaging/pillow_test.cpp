// The pixel steps side by side with Pillow (Debian's python3-pil) on the same
// pictures: the test writes a picture, a short Python script writes what
// Pillow makes of it, and the two must agree within the tolerance each case
// states (fixed-point filters round a little differently).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "imaging/container.h"
#include "imaging/pixels.h"
#include "imaging/steps.h"
#include "pictures.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/image_codec.h"
#include "platform_testing/temp_folder.h"

namespace hdb::imaging {
namespace {

using platform::ImageFormat;
using platform::PixelLayout;

constexpr const char* kScript = R"(
import sys
from PIL import Image, ImageEnhance, ImageFilter, ImageOps
folder = sys.argv[1]
rgb = Image.open(folder + "/rgb.png").convert("RGB")
rgba = Image.open(folder + "/rgba.png").convert("RGBA")
out = {
    "shrink": rgb.resize((40, 25), Image.LANCZOS),
    "enlarge": rgb.resize((150, 95), Image.LANCZOS),
    "shrink_rgba": rgba.resize((40, 25), Image.LANCZOS),
    "rotate": rgb.rotate(17, resample=Image.BICUBIC, expand=True, fillcolor="white"),
    "rotate_back": rgb.rotate(-123.5, resample=Image.BICUBIC, expand=True, fillcolor="white"),
    "sharpen": rgb.filter(ImageFilter.UnsharpMask(radius=2, percent=150, threshold=3)),
    "blur": rgb.filter(ImageFilter.GaussianBlur(2)),
    "blur_wide": rgb.filter(ImageFilter.GaussianBlur(5.5)),
    "brightness": ImageEnhance.Brightness(rgb).enhance(1.3),
    "contrast": ImageEnhance.Contrast(rgb).enhance(0.5),
    "saturation": ImageEnhance.Color(rgb).enhance(1.8),
    "grayscale": rgb.convert("L").convert("RGB"),
    "auto_contrast": ImageOps.autocontrast(rgb, cutoff=1),
}
for name, picture in out.items():
    picture.save(folder + "/" + name + ".png")
)";

struct Case {
    const char* name;
    const char* op;
    bool rgba;
    int max_difference;   // per channel, at any pixel
    double mean_difference;
};

class AgainstPillow : public ::testing::Test {
  protected:
    void save(const std::string& name, const Picture& p) {
        const auto encoded = platform::encode_image(
            p.raster, p.mode == Mode::Rgba ? PixelLayout::Rgba : PixelLayout::Rgb, ImageFormat::Png, {});
        ASSERT_TRUE(platform::write_file(root_ + "/" + name, encoded.bytes));
    }

    platform::DecodedImage load(const std::string& name) {
        return platform::decode_image(platform::read_file(root_ + "/" + name).bytes, ImageFormat::Png,
                                      kMaxPixels);
    }

    platform::testing::TempFolder scratch_;
    const std::string root_ = scratch_.path();
};

TEST_F(AgainstPillow, StepsAgreeWithinTheirTolerance) {
    const Picture rgb = testing::pattern(97, 61);
    const Picture rgba = testing::pattern(97, 61, Mode::Rgba);
    save("rgb.png", rgb);
    save("rgba.png", rgba);
    {
        std::ofstream script(root_ + "/pillow.py");
        script << kScript;
    }
    ASSERT_EQ(std::system(("/usr/bin/python3 " + root_ + "/pillow.py " + root_).c_str()), 0);

    const Case cases[] = {
        {"shrink", R"({"op": "resize", "width": 40, "height": 25})", false, 2, 0.05},
        {"enlarge", R"({"op": "resize", "width": 150, "height": 95})", false, 2, 0.05},
        {"shrink_rgba", R"({"op": "resize", "width": 40, "height": 25})", true, 2, 0.05},
        {"rotate", R"({"op": "rotate", "degrees": 17})", false, 1, 0.01},
        {"rotate_back", R"({"op": "rotate", "degrees": -123.5})", false, 1, 0.01},
        {"sharpen", R"({"op": "sharpen", "amount": 150})", false, 0, 0},
        {"blur", R"({"op": "blur", "radius": 2})", false, 0, 0},
        {"blur_wide", R"({"op": "blur", "radius": 5.5})", false, 0, 0},
        {"brightness", R"({"op": "brightness", "value": 30})", false, 0, 0},
        {"contrast", R"({"op": "contrast", "value": -50})", false, 0, 0},
        {"saturation", R"({"op": "saturation", "value": 80})", false, 0, 0},
        {"grayscale", R"({"op": "grayscale"})", false, 0, 0},
        {"auto_contrast", R"({"op": "auto_contrast"})", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture ours = apply_step(c.rgba ? rgba : rgb, testing::step(c.op));
        const auto theirs = load(std::string(c.name) + ".png");
        ASSERT_EQ(theirs.status, platform::CodecStatus::Ok);
        ASSERT_EQ(ours.width(), theirs.raster.width);
        ASSERT_EQ(ours.height(), theirs.raster.height);
        int worst = 0;
        double total = 0;
        for (size_t i = 0; i < ours.raster.pixels.size(); ++i) {
            // What shows of a colour is its share of the opacity.
            auto shown = [&](const std::vector<uint8_t>& px) {
                return c.rgba && (i & 3) != 3 ? px[i] * px[i | 3] / 255 : px[i];
            };
            const int d = std::abs(shown(ours.raster.pixels) - shown(theirs.raster.pixels));
            worst = std::max(worst, d);
            total += d;
        }
        EXPECT_LE(worst, c.max_difference);
        EXPECT_LE(total / static_cast<double>(ours.raster.pixels.size()), c.mean_difference);
    }
}

}  // namespace
}  // namespace hdb::imaging
