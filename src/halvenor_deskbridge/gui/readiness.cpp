#include "gui/readiness.h"

#include <algorithm>
#include <exception>

namespace hdb::gui {

namespace {

constexpr int kBlankSpread = 8;
constexpr const char* kReady = "✔ Máy đã sẵn sàng cho Claude.";

}  // namespace

int grey_spread(const platform::BgraImage& image) {
    int lowest = 255;
    int highest = 0;
    const auto& p = image.pixels;
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        const int grey = (p[i + 2] * 299 + p[i + 1] * 587 + p[i] * 114) / 1000;
        lowest = std::min(lowest, grey);
        highest = std::max(highest, grey);
    }
    return highest < lowest ? 0 : highest - lowest;
}

Readiness check_readiness(const std::function<std::optional<platform::BgraImage>()>& capture,
                          const std::function<void(const platform::BgraImage&)>& recognize,
                          const std::function<std::optional<bool>()>& has_vietnamese) {
    std::optional<platform::BgraImage> image;
    try {
        image = capture();
    } catch (const std::exception&) {
        image.reset();
    }
    if (!image || image->width <= 0 || image->height <= 0) {
        return {"✖ Máy chưa sẵn sàng cho Claude. Hãy khởi động lại máy rồi kiểm tra lại.", kRed};
    }
    if (grey_spread(*image) < kBlankSpread) {
        return {"⚠ Máy chưa sẵn sàng cho Claude. Trên Mac, hãy cấp quyền Ghi màn hình (Screen "
                "Recording) cho Claude và ứng dụng này trong mục Hướng dẫn.",
                kRed};
    }
    Readiness verdict{kReady, kGreen};
    try {
        recognize(*image);
        if (has_vietnamese() == false) {
            verdict.text += "\n⚠ Windows chưa có gói ngôn ngữ Tiếng Việt nên Claude có thể đọc sai "
                            "dấu. Bấm Có ở hộp thoại sắp hiện để cài, xong khởi động lại Claude.";
            verdict.colour = kGold;
            verdict.offer_vietnamese = true;
        }
    } catch (const std::exception&) {
        verdict.text += "\n⚠ Một phần chưa sẵn sàng; Claude vẫn làm được nhưng chậm hơn.";
        verdict.colour = kGold;
        verdict.offer_vietnamese = false;
    }
    return verdict;
}

}  // namespace hdb::gui
