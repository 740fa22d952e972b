#include "uia/merge.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>

#include "text/trim.h"
#include "uia/similar.h"

namespace hdb::uia {

namespace {

using ocr::Box;
using ocr::Line;

constexpr double kPad = 3.0;
constexpr double kInsideShare = 0.6;
constexpr double kTallerThanLine = 2.5;
constexpr double kMinTallness = 12.0;
constexpr double kNarrowerThanLine = 0.95;
constexpr double kJoinedSimilarity = 0.4;
constexpr double kOverlapShare = 0.5;
constexpr double kSingleSimilarity = 0.5;
constexpr double kTallestElementLine = 80.0;
constexpr double kCoveredShare = 0.3;
constexpr double kMinTolerance = 8.0;

// Boxes filed by the horizontal bands of the page that they reach, so that
// only boxes that share a band with a rectangle are measured against it:
// boxes without vertical overlap never intersect.
class BandIndex {
  public:
    void add(const Box& b) {
        const size_t i = count_++;
        for (long long band = first_band(b); band <= last_band(b); ++band) {
            bands_[band].push_back(i);
        }
    }
    // The positions of the boxes that may intersect `b`, ascending.
    std::vector<size_t> near(const Box& b) const {
        std::vector<size_t> found;
        for (long long band = first_band(b); band <= last_band(b); ++band) {
            if (const auto it = bands_.find(band); it != bands_.end()) {
                found.insert(found.end(), it->second.begin(), it->second.end());
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

  private:
    static constexpr double kBand = 32.0;
    static long long first_band(const Box& b) {
        return static_cast<long long>(std::floor(b.y / kBand));
    }
    static long long last_band(const Box& b) {
        return static_cast<long long>(std::floor((b.y + std::max(0.0, b.h)) / kBand));
    }
    std::unordered_map<long long, std::vector<size_t>> bands_;
    size_t count_ = 0;
};

Line element_line(const Box& e) {
    return ocr::line_from_words({Box(e.text, e.x, e.y, e.w, e.h)}, e.text);
}

// The elements that lie within the line: mostly inside its padded rectangle,
// not much taller than it and narrower than it.
std::vector<size_t> inside_line(const Line& line, const std::vector<Box>& elems,
                                const BandIndex& index) {
    const Box pad("", line.x - kPad, line.y - kPad, line.w + 2 * kPad, line.h + 2 * kPad);
    std::vector<size_t> inside;
    for (size_t i : index.near(pad)) {
        const Box& e = elems[i];
        if (overlap_area(e, pad) >= kInsideShare * box_area(e) &&
            e.h <= std::max(kTallerThanLine * line.h, kMinTallness) &&
            e.w < kNarrowerThanLine * line.w) {
            inside.push_back(i);
        }
    }
    return inside;
}

std::string joined_by_x(const std::vector<size_t>& inside, const std::vector<Box>& elems) {
    std::vector<size_t> order = inside;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return elems[a].x < elems[b].x; });
    std::string joined;
    for (size_t k = 0; k < order.size(); ++k) {
        joined += (k == 0 ? "" : " ") + elems[order[k]].text;
    }
    return joined;
}

// The most similar element (at least 0.5) among those that overlap the line
// by half the smaller area; on a tie the later (larger) one.
std::optional<size_t> best_single(const Line& line, const std::vector<Box>& elems,
                                  const BandIndex& index) {
    std::optional<size_t> best;
    double best_s = kSingleSimilarity;
    for (size_t i : index.near(line)) {
        const Box& e = elems[i];
        if (overlap_area(e, line) < kOverlapShare * std::min(box_area(e), box_area(line))) {
            continue;
        }
        const double s = similar(e.text, line.text);
        if (s >= best_s) {
            best = i;
            best_s = s;
        }
    }
    return best;
}

// The line takes the element's exact text, keeping its word positions when
// the element has as many words.
void take_text(Line& line, const Box& e) {
    if (e.text == line.text) {
        return;
    }
    const auto parts = text::split_whitespace(e.text);
    if (parts.size() == line.words.size()) {
        for (size_t k = 0; k < parts.size(); ++k) {
            line.words[k].text = parts[k];
        }
    } else {
        line.words = {Box(e.text, line.x, line.y, line.w, line.h)};
    }
    line.text = e.text;
}

bool covered(const Box& e, const std::vector<Line>& out, const BandIndex& index) {
    const double least = kCoveredShare * box_area(e);
    const auto candidates = index.near(e);
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](size_t k) { return overlap_area(e, out[k]) >= least; });
}

// Whether `l` stands where `o`, a line with the same key, already stands.
bool near(const Line& l, const Line& o) {
    const double tol = std::max({o.h, l.h, kMinTolerance});
    return std::abs(o.cy() - l.cy()) <= tol &&
           std::abs(o.cx() - l.cx()) <= std::max(o.w, l.w) + tol;
}

}  // namespace

std::vector<Line> dedup_lines(const std::vector<Line>& lines) {
    std::vector<Line> kept;
    // Only a line with the same key can make another a repeat.
    std::unordered_map<std::string, std::vector<size_t>> kept_by_key;
    for (const auto& l : lines) {
        const auto key = label_key(l.text);
        auto& same_key = kept_by_key[key];
        const bool repeat = !key.empty() && std::any_of(same_key.begin(), same_key.end(),
                                                        [&](size_t k) { return near(l, kept[k]); });
        if (!repeat) {
            same_key.push_back(kept.size());
            kept.push_back(l);
        }
    }
    return kept;
}

std::vector<Line> merge(std::vector<Line> lines, const std::vector<Box>& elems) {
    std::vector<Box> labelled;
    for (const auto& e : elems) {
        if (!text::trim(e.text).empty()) {
            labelled.push_back(e);
        }
    }
    const std::vector<Box> deduped = dedupe(labelled);
    BandIndex e_index;
    for (const auto& e : deduped) {
        e_index.add(e);
    }
    std::set<size_t> used;
    std::vector<Line> out;
    for (auto& line : lines) {
        const auto inside = inside_line(line, deduped, e_index);
        if (inside.size() >= 2 &&
            similar(joined_by_x(inside, deduped), line.text) >= kJoinedSimilarity) {
            for (size_t i : inside) {
                out.push_back(element_line(deduped[i]));
                used.insert(i);
            }
            continue;
        }
        if (const auto best = best_single(line, deduped, e_index)) {
            used.insert(*best);
            take_text(line, deduped[*best]);
        }
        out.push_back(std::move(line));
    }
    BandIndex out_index;
    for (const auto& l : out) {
        out_index.add(l);
    }
    for (size_t i = 0; i < deduped.size(); ++i) {
        if (used.count(i) == 0 && deduped[i].h <= kTallestElementLine &&
            !covered(deduped[i], out, out_index)) {
            out.push_back(element_line(deduped[i]));
            out_index.add(out.back());
        }
    }
    out = dedup_lines(out);
    ocr::sort_reading_order(out);
    return out;
}

}  // namespace hdb::uia
