#include "uia/similar.h"

#include <algorithm>

#include "text/ratio.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::uia {

namespace {

// The key as code points, which is what the ratio compares.
std::u32string key_points(std::string_view text) {
    std::u32string lower = text::to_lower(text::to_u32(text));
    std::replace(lower.begin(), lower.end(), U'đ', U'd');
    std::u32string key;
    bool blank_pending = false;
    for (char32_t c : text::nfd(lower)) {
        if (text::category(c) == text::Category::Mn) {
            continue;
        }
        if (text::is_space(c)) {
            blank_pending = !key.empty();
            continue;
        }
        if (blank_pending) {
            key.push_back(U' ');
            blank_pending = false;
        }
        key.push_back(c);
    }
    return key;
}

}  // namespace

std::string _norm(std::string_view text) {
    return text::to_utf8(key_points(text));
}

double similar(std::string_view a, std::string_view b) {
    return text::ratio(key_points(a), key_points(b));
}

double _inter(const ocr::Box& a, const ocr::Box& b) {
    const double width = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const double height = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return std::max(0.0, width) * std::max(0.0, height);
}

double _area(const ocr::Box& a) {
    return std::max(1.0, a.w * a.h);
}

std::vector<ocr::Box> _dedupe(const std::vector<ocr::Box>& elems) {
    constexpr double kSameShare = 0.6;
    std::vector<ocr::Box> by_area = elems;
    std::stable_sort(by_area.begin(), by_area.end(),
                     [](const ocr::Box& a, const ocr::Box& b) { return _area(a) < _area(b); });
    std::vector<ocr::Box> kept;
    for (auto& e : by_area) {
        const bool repeat = std::any_of(kept.begin(), kept.end(), [&](const ocr::Box& k) {
            return k.text == e.text && _inter(e, k) >= kSameShare * _area(k);
        });
        if (!repeat) {
            kept.push_back(std::move(e));
        }
    }
    return kept;
}

}  // namespace hdb::uia
