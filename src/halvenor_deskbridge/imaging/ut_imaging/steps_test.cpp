#include "imaging/steps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/colour.h"
#include "imaging/error.h"
#include "imaging/pixels.h"
#include "pictures.h"

namespace hdb::imaging {
namespace {

using testing::filled;
using testing::pattern;
using testing::pixel;
using testing::step;

std::string refusal(const Picture& p, const std::string& op) {
    try {
        apply_step(p, step(op));
    } catch (const ImageError& e) {
        return e.what();
    }
    return "(no refusal)";
}

struct Refusal {
    const char* op;
    const char* message;
};

TEST(Steps, RefuseWithTheirOwnMessages) {
    const Picture p = pattern(50, 50);
    const Refusal cases[] = {
        {R"("crop")", "mỗi bước phải là {\"op\": ..., ...}"},
        {R"({"op": 5})", "mỗi bước phải là {\"op\": ..., ...}"},
        {R"({"op": " Sepia "})",
         "không có bước 'sepia'. Có: crop, resize, rotate, flip, brightness, contrast, saturation, "
         "sharpen, blur, grayscale, auto_contrast, text"},
        {R"({"op": "  Resize ", "max": 30000})", "  Resize : 'max' phải trong khoảng 1..20000"},
        {R"({"op": "resize", "percent": 0.5})", "resize: 'percent' phải trong khoảng 1..1000"},
        {R"({"op": "resize", "percent": "abc"})", "resize: 'percent' phải là số"},
        {R"({"op": "resize", "percent": "nan"})", "resize: 'percent' phải là số"},
        {R"({"op": "resize", "width": [1]})", "resize: 'width' phải là số"},
        {R"({"op": "resize"})", "resize: cần max, percent, width hoặc height"},
        {R"({"op": "resize", "width": 20000, "height": 20000})", "resize: ảnh quá lớn"},
        {R"({"op": "rotate", "degrees": null})", "rotate: thiếu 'degrees'"},
        {R"({"op": "rotate", "degrees": 361})", "rotate: 'degrees' phải trong khoảng -360..360"},
        {R"({"op": "brightness"})", "brightness: thiếu 'value'"},
        {R"({"op": "contrast", "value": -101})", "contrast: 'value' phải trong khoảng -100..300"},
        {R"({"op": "sharpen", "amount": 501})", "sharpen: 'amount' phải trong khoảng 0..500"},
        {R"({"op": "blur", "radius": "inf"})", "blur: 'radius' phải là số"},
        {R"({"op": "blur", "radius": 101})", "blur: 'radius' phải trong khoảng 0..100"},
        {R"({"op": "flip", "direction": " vertical"})",
         "flip: direction là \"horizontal\" hoặc \"vertical\""},
        {R"({"op": "crop", "ratio": "3:0"})", "crop: tỉ lệ '3:0' không hợp lệ (ví dụ \"1:1\", \"16:9\")"},
        {R"({"op": "crop", "ratio": "0:1"})", "crop: tỉ lệ '0:1' không hợp lệ (ví dụ \"1:1\", \"16:9\")"},
        {R"({"op": "crop", "ratio": "-1:1"})", "crop: tỉ lệ '-1:1' không hợp lệ (ví dụ \"1:1\", \"16:9\")"},
        {R"({"op": "crop", "ratio": "abc"})", "crop: tỉ lệ 'abc' không hợp lệ (ví dụ \"1:1\", \"16:9\")"},
        {R"({"op": "crop", "ratio": "1:2:3"})", "crop: tỉ lệ '1:2:3' không hợp lệ (ví dụ \"1:1\", \"16:9\")"},
        {R"({"op": "crop", "box": [1, 2, 3]})", "crop: cần \"ratio\": \"1:1\" hoặc \"box\": [x, y, rộng, cao]"},
        {R"({"op": "crop"})", "crop: cần \"ratio\": \"1:1\" hoặc \"box\": [x, y, rộng, cao]"},
        {R"({"op": "crop", "box": [1, 2, "x", 4]})", "crop: box phải là 4 số"},
        {R"({"op": "crop", "box": [1, 2, "1e400", 4]})", "crop: box phải là 4 số"},
        {R"({"op": "crop", "box": [10, 10, 0, 5]})", "crop: vùng cắt nằm ngoài ảnh (50x50)"},
        {R"({"op": "crop", "box": [60, 0, 10, 10]})", "crop: vùng cắt nằm ngoài ảnh (50x50)"},
        {R"({"op": "crop", "box": [1e300, -1e300, 10, 10]})", "crop: vùng cắt nằm ngoài ảnh (50x50)"},
        {R"({"op": "text", "text": "   "})", "text: chữ đang trống"},
        {R"({"op": "text"})", "text: chữ đang trống"},
        {R"({"op": "text", "text": "a", "size": 3})", "text: 'size' phải trong khoảng 4..2000"},
        {R"({"op": "text", "text": "a", "color": "reddish"})",
         "text: màu 'reddish' không hợp lệ (ví dụ white, red, yellow, #ff0000)"},
        {R"({"op": "text", "text": "a", "outline": 12})",
         "text: màu '12' không hợp lệ (ví dụ white, red, yellow, #ff0000)"},
    };
    for (const Refusal& c : cases) {
        EXPECT_EQ(refusal(p, c.op), c.message) << c.op;
    }
    EXPECT_EQ(refusal(p, R"({"op": "text", "text": ")" + std::string(501, 'a') + "\"}"),
              "text: chữ quá dài (tối đa 500 ký tự)");
}

struct SizeCase {
    int w, h;
    const char* op;
    int out_w, out_h;
};

TEST(Steps, GiveTheSizesTheyPromise) {
    const SizeCase cases[] = {
        {1000, 1000, R"({"op": "crop", "ratio": "16:9"})", 1000, 562},
        {4000, 3000, R"({"op": "crop", "ratio": "16:9"})", 4000, 2250},
        {1920, 1080, R"({"op": "crop", "ratio": "1:1"})", 1080, 1080},
        {1920, 1080, R"({"op": "crop", "ratio": "16/9", "box": [0, 0, 5, 5]})", 1920, 1080},
        {50, 50, R"({"op": "crop", "box": [-10, -10, 100, 100]})", 50, 50},
        {50, 50, R"({"op": "crop", "box": ["10", "20", "30.5", 40]})", 30, 30},
        {1000, 500, R"({"op": "resize", "max": 2000})", 1000, 500},
        {1000, 500, R"({"op": "resize", "max": 2000, "enlarge": true})", 2000, 1000},
        {1000, 500, R"({"op": "resize", "max": 2000, "enlarge": "false"})", 2000, 1000},
        {1000, 500, R"({"op": "resize", "max": 2000, "enlarge": 0})", 1000, 500},
        {1000, 750, R"({"op": "resize", "width": 500})", 500, 375},
        {1000, 750, R"({"op": "resize", "height": "150"})", 200, 150},
        {1000, 750, R"({"op": "resize", "width": 10, "height": 700})", 10, 700},
        {100, 50, R"({"op": "resize", "percent": 1})", 1, 1},
        {1000, 500, R"({"op": "rotate", "degrees": -90})", 500, 1000},
        {1000, 500, R"({"op": "rotate", "degrees": 270})", 500, 1000},
        {1000, 500, R"({"op": "rotate", "degrees": 180})", 1000, 500},
        {1000, 500, R"({"op": "rotate", "degrees": -360})", 1000, 500},
        {1000, 500, R"({"op": "rotate", "degrees": 30})", 1118, 934},
    };
    for (const SizeCase& c : cases) {
        const Picture out = apply_step(filled(c.w, c.h, 10, 20, 30), step(c.op));
        EXPECT_EQ(out.width(), c.out_w) << c.op;
        EXPECT_EQ(out.height(), c.out_h) << c.op;
    }
}

TEST(Steps, CropTakesTheCentredOrGivenRectangle) {
    const Picture p = pattern(1000, 1000);
    const Picture centred = apply_step(p, step(R"({"op": "crop", "ratio": "16:9"})"));
    EXPECT_EQ(std::memcmp(pixel(centred, 0, 0), pixel(p, 0, 219), 4), 0);
    const Picture boxed = apply_step(pattern(50, 50), step(R"({"op": "crop", "box": [10, 20, 5, 5]})"));
    EXPECT_EQ(std::memcmp(pixel(boxed, 4, 4), pixel(pattern(50, 50), 14, 24), 4), 0);
}

TEST(Steps, QuarterTurnsAndFlipsMovePixelsExactly) {
    const Picture p = pattern(7, 4);
    const Picture left = apply_step(p, step(R"({"op": "rotate"})"));  // 90 counter-clockwise
    const Picture right = apply_step(p, step(R"({"op": "rotate", "degrees": -90})"));
    const Picture mirrored = apply_step(p, step(R"({"op": "flip"})"));
    const Picture upside = apply_step(p, step(R"({"op": "flip", "direction": "Vertical"})"));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(std::memcmp(pixel(left, y, 6 - x), pixel(p, x, y), 4), 0);
            EXPECT_EQ(std::memcmp(pixel(right, 3 - y, x), pixel(p, x, y), 4), 0);
            EXPECT_EQ(std::memcmp(pixel(mirrored, 6 - x, y), pixel(p, x, y), 4), 0);
            EXPECT_EQ(std::memcmp(pixel(upside, x, 3 - y), pixel(p, x, y), 4), 0);
        }
    }
    const Picture same = apply_step(p, step(R"({"op": "resize", "max": 7})"));
    EXPECT_EQ(same.raster.pixels, p.raster.pixels);
}

TEST(Steps, RotationFillsTheCornersByLayout) {
    const Picture rgba = apply_step(filled(100, 50, 0, 0, 255, 255, Mode::Rgba),
                                    step(R"({"op": "rotate", "degrees": 30})"));
    EXPECT_EQ(rgba.mode, Mode::Rgba);
    EXPECT_EQ(std::vector<uint8_t>(pixel(rgba, 0, 0), pixel(rgba, 0, 0) + 4),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    const uint8_t* middle = pixel(rgba, rgba.width() / 2, rgba.height() / 2);
    EXPECT_EQ(std::vector<uint8_t>(middle, middle + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    const Picture rgb = apply_step(filled(100, 50, 0, 0, 255), step(R"({"op": "rotate", "degrees": 30})"));
    EXPECT_EQ(std::vector<uint8_t>(pixel(rgb, 0, 0), pixel(rgb, 0, 0) + 4),
              (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST(Steps, EnhancementsReachTheirReferences) {
    const Picture rgba = pattern(20, 10, Mode::Rgba);
    const Picture dark = apply_step(rgba, step(R"({"op": "brightness", "value": -100})"));
    for (size_t i = 0; i < dark.raster.pixels.size(); i += 4) {
        EXPECT_EQ(dark.raster.pixels[i] | dark.raster.pixels[i + 1] | dark.raster.pixels[i + 2], 0);
        EXPECT_EQ(dark.raster.pixels[i + 3], rgba.raster.pixels[i + 3]);  // opacity kept
    }
    const Picture rgb = pattern(20, 10);
    EXPECT_EQ(apply_step(rgb, step(R"({"op": "contrast", "value": 0})")).raster.pixels,
              rgb.raster.pixels);
    const Picture grey = apply_step(rgb, step(R"({"op": "saturation", "value": -100})"));
    EXPECT_EQ(grey.mode, Mode::Rgb);
    for (size_t i = 0; i < grey.raster.pixels.size(); i += 4) {
        const auto& px = grey.raster.pixels;
        EXPECT_EQ(px[i], px[i + 1]);
        EXPECT_EQ(px[i + 1], px[i + 2]);
        EXPECT_EQ(px[i], luma(rgb.raster.pixels[i + 2], rgb.raster.pixels[i + 1], rgb.raster.pixels[i]));
    }
    EXPECT_EQ(apply_step(pattern(5, 5, Mode::L), step(R"({"op": "brightness", "value": 10})")).mode,
              Mode::Rgb);
    // A flat grey at the mean level: 100 and 200 in equal parts give 150.
    Picture halves = filled(2, 1, 100, 100, 100);
    std::fill_n(halves.raster.pixels.begin() + 4, 3, 200);
    const Picture flat = apply_step(halves, step(R"({"op": "contrast", "value": -100})"));
    EXPECT_EQ(flat.raster.pixels, (std::vector<uint8_t>{150, 150, 150, 255, 150, 150, 150, 255}));
}

TEST(Steps, GreyAndAutoContrastSetTheirLayouts) {
    const Picture g = apply_step(pattern(10, 10, Mode::Rgba), step(R"({"op": "grayscale"})"));
    EXPECT_EQ(g.mode, Mode::Rgba);
    for (size_t i = 3; i < g.raster.pixels.size(); i += 4) {
        EXPECT_EQ(g.raster.pixels[i], 255);
    }
    EXPECT_EQ(apply_step(pattern(10, 10, Mode::L), step(R"({"op": "grayscale"})")).mode, Mode::Rgb);
    const Picture a = apply_step(pattern(10, 10, Mode::Rgba), step(R"({"op": "auto_contrast"})"));
    EXPECT_EQ(a.mode, Mode::Rgb);
    EXPECT_EQ(apply_step(pattern(10, 10, Mode::L), step(R"({"op": "auto_contrast"})")).mode, Mode::L);
}

TEST(AutoContrast, StretchesAfterCuttingOnePercentEachEnd) {
    // 200 pixels: one at 0 and one at 255 are cut, the rest spans 50..150.
    Picture p = filled(200, 1, 0, 0, 0);
    for (int x = 0; x < 200; ++x) {
        const uint8_t v = x == 0 ? 0 : x == 199 ? 255 : static_cast<uint8_t>(50 + (x * 100) / 198);
        std::fill_n(p.raster.pixels.begin() + x * 4, 3, v);
    }
    const Picture out = auto_contrast(p, 1);
    EXPECT_EQ(out.raster.pixels[0], 0);                    // 0 maps below the range: clamped
    EXPECT_EQ(out.raster.pixels[1 * 4], 0);                // the lowest kept level, 50
    EXPECT_EQ(out.raster.pixels[199 * 4], 255);            // clamped at the top
    EXPECT_EQ(out.raster.pixels[100 * 4], static_cast<uint8_t>((100 - 50) * 255.0 / 100));
}

TEST(Steps, SharpenAndBlurWithZeroChangeNothing) {
    const Picture p = pattern(30, 20);
    EXPECT_EQ(apply_step(p, step(R"({"op": "sharpen", "amount": 0})")).raster.pixels, p.raster.pixels);
    EXPECT_EQ(apply_step(p, step(R"({"op": "blur", "radius": 0})")).raster.pixels, p.raster.pixels);
    EXPECT_NE(apply_step(p, step(R"({"op": "blur"})")).raster.pixels, p.raster.pixels);
}

TEST(Steps, TextKeepsOrDropsOpacity) {
    const Picture rgb = apply_step(filled(200, 200, 0, 0, 0), step(R"({"op": "text", "text": "Hi"})"));
    EXPECT_EQ(rgb.mode, Mode::Rgb);
    const Picture rgba =
        apply_step(filled(200, 200, 0, 0, 0, 0, Mode::Rgba), step(R"({"op": "text", "text": "Hi"})"));
    EXPECT_EQ(rgba.mode, Mode::Rgba);
    bool inked = false;
    for (size_t i = 0; i < rgba.raster.pixels.size(); i += 4) {
        inked = inked || rgba.raster.pixels[i + 3] != 0;
    }
    EXPECT_TRUE(inked);
    // Far off the picture or at absurd positions: nothing drawn, nothing thrown.
    for (const char* op : {R"({"op": "text", "text": "x", "x": 1e300, "y": -1e300})",
                           R"({"op": "text", "text": "x", "x": -5000, "y": 20})"}) {
        EXPECT_EQ(apply_step(filled(50, 50, 1, 2, 3), step(op)).raster.pixels,
                  filled(50, 50, 1, 2, 3).raster.pixels) << op;
    }
    EXPECT_NO_THROW(apply_step(filled(60, 60, 1, 2, 3),
                               step(R"({"op": "text", "text": "Xin chào\nđây", "size": 2000, "x": -900.5})")));
}

TEST(ReadNumber, TakesNumbersBooleansAndDecimalText) {
    const auto op = step(R"({"op": "x", "a": true, "b": " -1.5e1 ", "c": 7, "d": null})");
    EXPECT_EQ(read_number(op, "a"), 1.0);
    EXPECT_EQ(read_number(op, "b"), -15.0);
    EXPECT_EQ(read_number(op, "missing", 4.0), 4.0);
    EXPECT_THROW(read_number(op, "d", 4.0), ImageError);      // null does not fall back
    EXPECT_THROW(read_number(op, "c", {}, Bounds{8, 9}), ImageError);
    EXPECT_THROW(read_number(op, "missing", 10.0, Bounds{0, 5}), ImageError);  // defaults are checked
    EXPECT_EQ(read_ratio(json::Value(" 1.91 : 1")), 1.91);
}

struct ColourCase {
    const char* text;
    std::optional<Rgba> colour;
};

TEST(ParseColour, AcceptsTheUsualWritings) {
    const ColourCase cases[] = {
        {"white", Rgba{255, 255, 255}},
        {"Red", Rgba{255, 0, 0}},
        {"GREY", Rgba{128, 128, 128}},
        {"rebeccapurple", Rgba{102, 51, 153}},
        {"#FF0000", Rgba{255, 0, 0}},
        {"#f00", Rgba{255, 0, 0}},
        {"#f008", Rgba{255, 0, 0, 136}},
        {"#11223344", Rgba{0x11, 0x22, 0x33, 0x44}},
        {"rgb(255, 0, 0)", Rgba{255, 0, 0}},
        {"rgb(300,0,0)", Rgba{255, 0, 0}},
        {"rgba(1,2,3,4)", Rgba{1, 2, 3, 4}},
        {"rgb(100%, 50%, 0%)", Rgba{255, 128, 0}},
        {"hsl(120, 100%, 50%)", Rgba{0, 255, 0}},
        {"hsl(0, 0%, 50%)", Rgba{128, 128, 128}},
        {"hsv(240, 100%, 100%)", Rgba{0, 0, 255}},
        {"hsb(60, 100%, 50%)", Rgba{128, 128, 0}},
        {"reddish", std::nullopt},
        {"#12345", std::nullopt},
        {"#ggg", std::nullopt},
        {"rgb(1, 2)", std::nullopt},
        {"", std::nullopt},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(parse_colour(c.text), c.colour) << c.text;
    }
    EXPECT_EQ(parse_colour(std::string(101, 'a')), std::nullopt);
}

}  // namespace
}  // namespace hdb::imaging
