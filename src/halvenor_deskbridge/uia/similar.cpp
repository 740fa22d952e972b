#include "uia/similar.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "text/ratio.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace hdb::uia {

namespace {

// Appends the key's characters for already folded characters: marks
// dropped, white-space runs as one blank, none at the ends.
class KeyBuilder {
  public:
    void add(char32_t c) {
        if (text::category(c) == text::Category::Mn) {
            return;
        }
        if (text::is_space(c)) {
            blank_pending_ = !key_.empty();
            return;
        }
        if (blank_pending_) {
            key_.push_back(U' ');
            blank_pending_ = false;
        }
        key_.push_back(c);
    }
    std::u32string take() { return std::move(key_); }

  private:
    std::u32string key_;
    bool blank_pending_ = false;
};

// The whole text lower-cased, "đ" as "d", decomposed: the definition.
std::u32string key_of_text(const std::u32string& points) {
    std::u32string lower = text::to_lower(points);
    std::replace(lower.begin(), lower.end(), U'đ', U'd');
    KeyBuilder key;
    for (char32_t c : text::nfd(lower)) {
        key.add(c);
    }
    return key.take();
}

// Below this code point (Latin, Greek, Cyrillic, the combining marks and
// the rest of the alphabets a label is written in) each character's part of
// the key is worked out once and kept.
constexpr char32_t kTableEnd = 0x3000;
constexpr char32_t kCapitalSigma = 0x03A3;  // lower-cases by its neighbours

struct Folded {
    std::u32string kept;  // lower-cased, "đ" as "d", decomposed, marks dropped
    bool space = false;   // white space: a break between words
    // A spacing or enclosing mark, which canonical reordering could move
    // past kept characters, or a fold that mixes white space with letters.
    bool whole_text = false;
};

Folded fold(char32_t c) {
    std::u32string lower = text::to_lower(std::u32string_view(&c, 1));
    std::replace(lower.begin(), lower.end(), U'đ', U'd');
    Folded f;
    size_t spaces = 0;
    for (char32_t d : text::nfd(lower)) {
        if (text::category(d) != text::Category::Mn) {
            f.kept.push_back(d);
            spaces += text::is_space(d) ? 1 : 0;
        }
    }
    const auto cat = text::category(c);
    f.space = spaces == 1 && f.kept.size() == 1;
    f.whole_text = cat == text::Category::Mc || cat == text::Category::Me || c == kCapitalSigma ||
                   (spaces > 0 && !f.space);
    return f;
}

const std::vector<Folded>& fold_table() {
    static const std::vector<Folded> table = [] {
        std::vector<Folded> t;
        t.reserve(kTableEnd);
        for (char32_t c = 0; c < kTableEnd; ++c) {
            t.push_back(fold(c));
        }
        return t;
    }();
    return table;
}

// The key as code points, which is what the ratio compares. Folding
// character by character gives the same key as folding the whole text,
// except for a capital sigma (final or not by its neighbours) and marks that
// canonical reordering could move past kept characters: those texts, and
// texts beyond the table, take the whole-text definition.
std::u32string key_points(std::string_view text) {
    const std::u32string points = text::to_u32(text);
    const auto& table = fold_table();
    std::u32string key;
    key.reserve(points.size());
    bool blank_pending = false;
    for (char32_t c : points) {
        if (c >= kTableEnd || table[c].whole_text) {
            return key_of_text(points);
        }
        const Folded& f = table[c];
        if (f.space) {
            blank_pending = !key.empty();
        } else if (!f.kept.empty()) {
            if (blank_pending) {
                key.push_back(U' ');
                blank_pending = false;
            }
            key += f.kept;
        }
    }
    return key;
}

}  // namespace

std::string label_key(std::string_view text) {
    return text::to_utf8(key_points(text));
}

double similar(std::string_view a, std::string_view b) {
    return text::ratio(key_points(a), key_points(b));
}

std::vector<ocr::Box> dedupe(const std::vector<ocr::Box>& elems) {
    constexpr double kSameShare = 0.6;
    std::vector<ocr::Box> by_area = elems;
    std::stable_sort(by_area.begin(), by_area.end(), [](const ocr::Box& a, const ocr::Box& b) {
        return box_area(a) < box_area(b);
    });
    std::vector<ocr::Box> kept;
    // Only an item with the same text can make another a repeat.
    std::unordered_map<std::string, std::vector<size_t>> kept_by_text;
    for (auto& e : by_area) {
        auto& same_text = kept_by_text[e.text];
        const bool repeat = std::any_of(same_text.begin(), same_text.end(), [&](size_t k) {
            return overlap_area(e, kept[k]) >= kSameShare * box_area(kept[k]);
        });
        if (!repeat) {
            same_text.push_back(kept.size());
            kept.push_back(std::move(e));
        }
    }
    return kept;
}

}  // namespace hdb::uia
