// Screen text: merging a busy window's recognised lines with its UI
// elements, and the label similarity that the merge rests on, beside
// Python's difflib computing the same ratios on the same label pairs (one
// iteration of BM_Similar and of BM_DifflibSimilar is one pass over them).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ocr/box.h"
#include "python_peer.h"
#include "text/trim.h"
#include "uia/merge.h"
#include "uia/similar.h"

namespace {

using hdb::ocr::Box;
using hdb::ocr::Line;

// Labels as a Vietnamese or English window shows them, and as recognition
// tends to read them (accents lost, letters misread, words run together).
const std::vector<std::pair<std::string, std::string>>& label_pairs() {
    static const auto pairs = [] {
        const std::vector<std::string> labels = {
            "Lưu tệp",
            "Mở thư mục chứa tệp",
            "Tệp",
            "Chỉnh sửa",
            "Xem",
            "Trợ giúp",
            "Đóng",
            "Thêm dấu trang",
            "Tìm kiếm trên web",
            "Cài đặt",
            "Tải xuống",
            "Gửi tin nhắn",
            "File",
            "Edit",
            "View",
            "Save as...",
            "Print preview",
            "Open recent",
            "Cancel",
            "Apply changes",
            "Đường dẫn tệp",
            "Bảng tính mới",
            "Chèn hình ảnh",
            "Định dạng ô",
        };
        auto misread = [](std::string s) {
            for (auto& c : s) {
                if (c == 'l') {
                    c = 'I';
                } else if (c == 'o') {
                    c = '0';
                }
            }
            return s;
        };
        std::vector<std::pair<std::string, std::string>> made;
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto& label = labels[i];
            made.emplace_back(label, hdb::uia::label_key(label));  // accents lost
            made.emplace_back(label, misread(hdb::uia::label_key(label)));
            made.emplace_back(label, label + " (Ctrl+" + std::to_string(i % 10) + ")");
            made.emplace_back(label, labels[(i + 7) % labels.size()]);  // another label
        }
        return made;
    }();
    return pairs;
}

void BM_Similar(benchmark::State& state) {
    const auto& pairs = label_pairs();
    for (auto _ : state) {
        for (const auto& [a, b] : pairs) {
            benchmark::DoNotOptimize(hdb::uia::similar(a, b));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs.size()));
}
BENCHMARK(BM_Similar)->Unit(benchmark::kMicrosecond);

// difflib's time for one pass over the same pairs, normalised the same way,
// measured by one Python process and handed out one per iteration.
std::vector<double> difflib_pass_times() {
    std::string tsv;
    for (const auto& [a, b] : label_pairs()) {
        tsv += a + "\t" + b + "\n";
    }
    const std::string script = R"(
import difflib, sys, time, unicodedata
def norm(t):
    t = t.lower().replace("\u0111", "d")
    t = "".join(c for c in unicodedata.normalize("NFD", t) if unicodedata.category(c) != "Mn")
    return " ".join(t.split())
def similar(a, b):
    return difflib.SequenceMatcher(None, norm(a), norm(b)).ratio()
pairs = [l.rstrip("\n").split("\t") for l in open(sys.argv[1], encoding="utf-8")]
for _ in range(200):
    t = time.perf_counter()
    for a, b in pairs:
        similar(a, b)
    print(time.perf_counter() - t)
)";
    return python_peer_times("hdb-screen-text-bench.tsv", tsv, script);
}

void BM_DifflibSimilar(benchmark::State& state) {
    static PeerTimes times(difflib_pass_times());
    if (!times.replay(state, "python3 did not run")) {
        return;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * label_pairs().size()));
}
BENCHMARK(BM_DifflibSimilar)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);

// A busy window: 300 recognised lines in three columns, and 1,500 elements:
// one per line with its exact text, the toolbar-like pieces of every tenth
// line, and labels the recognition missed, scattered over the rest.
struct Page {
    std::vector<Line> lines;
    std::vector<Box> elems;
};

Page busy_page() {
    Page page;
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const auto& pairs = label_pairs();
    for (int i = 0; i < 300; ++i) {
        const double x = 20 + 600.0 * (i % 3);
        const double y = 10 + 24.0 * (i / 3);
        const auto& [exact, read] = pairs[next(static_cast<uint32_t>(pairs.size()))];
        std::vector<Box> words;
        double wx = x;
        for (const auto& w : hdb::text::split_whitespace(read)) {
            words.emplace_back(w, wx, y, 9.0 * w.size(), 14);
            wx += 9.0 * w.size() + 6;
        }
        page.lines.push_back(hdb::ocr::line_from_words(words, read));
        page.elems.emplace_back(exact, x - 2, y - 2, wx - x, 18);
        if (i % 10 == 0) {
            for (const auto& w : words) {
                page.elems.emplace_back(w.text, w.x - 1, w.y - 1, w.w + 2, 16);
            }
        }
    }
    while (page.elems.size() < 1500) {
        const auto& label = pairs[next(static_cast<uint32_t>(pairs.size()))].first;
        page.elems.emplace_back(label, 1850 + next(60), next(2400), 40 + next(200), 12 + next(90));
    }
    return page;
}

void BM_Merge300Lines1500Elements(benchmark::State& state) {
    const Page page = busy_page();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hdb::uia::merge(page.lines, page.elems));
    }
}
BENCHMARK(BM_Merge300Lines1500Elements)->Unit(benchmark::kMillisecond);

}  // namespace
