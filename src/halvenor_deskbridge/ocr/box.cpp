#include "ocr/box.h"

#include <algorithm>
#include <stdexcept>

#include "text/rounding.h"

namespace hdb::ocr {

namespace {

// Words at most this far apart (or 0.8 of the line's middle word height,
// when that is more) belong to one piece of a line.
constexpr double kMinGap = 6.0;
constexpr double kGapPerHeight = 0.8;
constexpr double kRowBandHeight = 12.0;

double gap_limit(const std::vector<Box>& words) {
    std::vector<double> heights;
    heights.reserve(words.size());
    for (const auto& w : words) {
        heights.push_back(w.h);
    }
    std::sort(heights.begin(), heights.end());
    return std::max(kMinGap, kGapPerHeight * heights[heights.size() / 2]);
}

// The words in runs whose gaps stay within the limit, in stored order.
std::vector<std::vector<Box>> word_groups(const std::vector<Box>& words) {
    const double limit = gap_limit(words);
    std::vector<std::vector<Box>> groups{{words.front()}};
    for (size_t i = 1; i < words.size(); ++i) {
        const Box& before = words[i - 1];
        if (words[i].x - (before.x + before.w) > limit) {
            groups.emplace_back();
        }
        groups.back().push_back(words[i]);
    }
    return groups;
}

std::string joined_texts(const std::vector<Box>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        text += (i == 0 ? "" : " ") + words[i].text;
    }
    return text;
}

}  // namespace

Line line_from_words(const std::vector<Box>& words) {
    return line_from_words(words, joined_texts(words));
}

Line line_from_words(const std::vector<Box>& words, std::string text) {
    if (words.empty()) {
        throw std::invalid_argument("line_from_words: a line needs at least one word");
    }
    double x0 = words.front().x;
    double y0 = words.front().y;
    double x1 = words.front().x + words.front().w;
    double y1 = words.front().y + words.front().h;
    for (const auto& w : words) {
        x0 = std::min(x0, w.x);
        y0 = std::min(y0, w.y);
        x1 = std::max(x1, w.x + w.w);
        y1 = std::max(y1, w.y + w.h);
    }
    return Line(std::move(text), x0, y0, x1 - x0, y1 - y0, words);
}

std::vector<Line> split_lines(const std::vector<Line>& lines) {
    std::vector<Line> out;
    for (const auto& line : lines) {
        if (line.words.size() < 2) {
            out.push_back(line);
            continue;
        }
        auto groups = word_groups(line.words);
        if (groups.size() == 1) {
            out.push_back(line);
            continue;
        }
        for (const auto& group : groups) {
            out.push_back(line_from_words(group));
        }
    }
    return out;
}

long long row_band(const Box& b) {
    return text::round_half_even(b.cy() / kRowBandHeight).value_or(0);
}

void sort_reading_order(std::vector<Line>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        const auto ra = row_band(a);
        const auto rb = row_band(b);
        return ra != rb ? ra < rb : a.x < b.x;
    });
}

}  // namespace hdb::ocr
