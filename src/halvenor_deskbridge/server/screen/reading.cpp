// The screen reading pipeline: capture, cache, recognition beside the
// UI-name collection, boxes in view pixels.
#include "screen/reading.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "core/result.h"
#include "crypto/picture_key.h"
#include "gate/gate.h"
#include "layout/windows.h"
#include "ocr/recognize.h"
#include "platform/thread_name.h"
#include "uia/merge.h"
#include "uia/readers.h"
#include "uia/similar.h"

namespace hdb::server {
namespace {

using CacheKey = std::tuple<std::string, int, int, int, int, int>;

struct Cache {
    std::mutex mutex;
    std::list<std::pair<CacheKey, std::vector<ocr::Line>>> entries;  // least recent first

    std::optional<std::vector<ocr::Line>> find(const CacheKey& key) {
        std::lock_guard lock(mutex);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->first == key) {
                entries.splice(entries.end(), entries, it);
                return entries.back().second;
            }
        }
        return std::nullopt;
    }

    void store(const CacheKey& key, std::vector<ocr::Line> lines) {
        std::lock_guard lock(mutex);
        entries.emplace_back(key, std::move(lines));
        while (entries.size() > kOcrCacheSize) {
            entries.pop_front();
        }
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

CacheKey cache_key(const Capture& shot, int img_w) {
    const auto digest = crypto::picture_key(shot.picture.pixels);
    const auto& a = shot.area;
    return {hex(digest), a.left, a.top, a.width, a.height, img_w};
}

// The hand-over between the UI-name thread and the reader who waits for it.
struct NamesSlot {
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
    std::vector<uia::Element> elements;
};

void scale_boxes(std::vector<ocr::Line>& lines, double f) {
    auto scale = [f](ocr::Box& b) {
        b.x *= f;
        b.y *= f;
        b.w *= f;
        b.h *= f;
    };
    for (auto& line : lines) {
        scale(line);
        for (auto& word : line.words) {
            scale(word);
        }
    }
}

}  // namespace

std::function<std::vector<uia::Element>()> start_ui_names() {
    auto slot = std::make_shared<NamesSlot>();
    std::thread([slot] {
        platform::name_this_thread("hdb-ui-names");
        std::vector<uia::Element> found;
        try {
            found = uia::elements(layout::win_work_window());
        } catch (...) {
            found.clear();  // no names: the reading goes on with recognised text
        }
        std::lock_guard lock(slot->mutex);
        slot->elements = std::move(found);
        slot->done = true;
        slot->done_cv.notify_all();
    }).detach();
    return [slot] {
        std::unique_lock lock(slot->mutex);
        slot->done_cv.wait_for(lock, std::chrono::duration<double>(4.0),
                               [&] { return slot->done; });
        return slot->done ? slot->elements : std::vector<uia::Element>{};
    };
}

std::vector<ocr::Line> with_ui_names(std::vector<ocr::Line> lines, const CaptureArea& area,
                                     int img_w, int img_h, const std::vector<uia::Element>& elems) {
    if (elems.empty()) {
        return lines;
    }
    try {
        const double sx = static_cast<double>(area.width) / img_w;
        const double sy = static_cast<double>(area.height) / img_h;
        std::vector<ocr::Box> boxes;
        for (const auto& e : elems) {
            const double x = (e.left - area.left) / sx;
            const double y = (e.top - area.top) / sy;
            const double w = (e.right - e.left) / sx;
            const double h = (e.bottom - e.top) / sy;
            if (x >= -1 && y >= -1 && x + w <= img_w + 1 && y + h <= img_h + 1) {
                boxes.emplace_back(e.text, x, y, w, h);
            }
        }
        return uia::merge(lines, boxes);
    } catch (const std::exception&) {
        return lines;
    }
}

Reading ocr_view(const std::string& region, int64_t monitor) {
    check_reading();
    Capture shot = grab(region, monitor);
    Reading out;
    out.view = set_view(shot.area, shot.picture.width, shot.picture.height);
    out.img_w = out.view.img_w;
    out.img_h = out.view.img_h;
    out.label = std::move(shot.label);
    const CacheKey key = cache_key(shot, out.img_w);
    if (auto hit = cache().find(key)) {
        out.lines = std::move(*hit);
        return out;
    }
    auto names = start_ui_names();
    std::vector<ocr::Line> lines;
    try {
        lines = ocr::recognize(shot.picture);
    } catch (const ocr::OcrUnavailable& e) {
        throw ToolError(std::string("Không đọc được chữ: ") + e.what() +
                        " Hãy dùng screenshot thay thế.");
    }
    scale_boxes(lines, static_cast<double>(out.img_w) / shot.picture.width);
    out.lines = with_ui_names(std::move(lines), shot.area, out.img_w, out.img_h, names());
    cache().store(key, out.lines);
    return out;
}

void clear_ocr_cache() {
    std::lock_guard lock(cache().mutex);
    cache().entries.clear();
}

}  // namespace hdb::server
