// The window and application actions on their hot paths, beyond the
// platform calls (the simulated desktop answers those at once): listing 60
// top-level windows, looking for an open application's window among them
// (each poll of the wait after a start does this twice), and picking the
// catalogue entry for a requested name among 3,000 entries, with Python
// doing the same matching in the same run as the peer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "apps/entry.h"
#include "desk/app_windows.h"
#include "desk/window_actions.h"
#include "python_peer.h"
#include "sim/scene.h"

namespace {

using namespace hdb;

// 60 windows, front to back, with repeated titles among them.
void load_sixty_windows() {
    std::string windows;
    for (int i = 0; i < 60; ++i) {
        windows += std::string(i > 0 ? ", " : "") + "{\"handle\": " + std::to_string(1000 + i) +
                   ", \"title\": \"Tài liệu " + std::to_string(i % 45) +
                   ".docx - Word\", \"pid\": " + std::to_string(2000 + i) +
                   ", \"image\": \"C:\\\\Program Files\\\\App" + std::to_string(i) + "\\\\app" +
                   std::to_string(i) + ".exe\", \"rect\": [0, 0, 800, 600]}";
    }
    sim::load_scene_text("{\"windows\": [" + windows + "]}");
}

void BM_ListSixtyWindows(benchmark::State& state) {
    load_sixty_windows();
    for (auto _ : state) {
        benchmark::DoNotOptimize(server::list_windows());
    }
    sim::reset_scene();
}
BENCHMARK(BM_ListSixtyWindows)->Unit(benchmark::kMicrosecond);

void BM_FindOpenAmongSixtyWindows(benchmark::State& state) {
    load_sixty_windows();
    for (auto _ : state) {
        benchmark::DoNotOptimize(server::win_find_open("excel"));
    }
    sim::reset_scene();
}
BENCHMARK(BM_FindOpenAmongSixtyWindows)->Unit(benchmark::kMicrosecond);

std::vector<std::string> catalogue_names() {
    std::vector<std::string> names;
    for (int i = 0; i < 2999; ++i) {
        names.push_back("Công cụ số " + std::to_string(i) + " - Phần mềm văn phòng");
    }
    names.push_back("Trình quản lý tác vụ");
    return names;
}

constexpr const char* kRequest = "trinh quan ly tac vu";

void BM_OpenAppMatchingOf3000Entries(benchmark::State& state) {
    std::vector<apps::AppEntry> entries;
    for (const std::string& name : catalogue_names()) {
        entries.emplace_back(name, "C:\\x.lnk", "menu Start");
    }
    for (auto _ : state) {
        const std::vector<apps::AppEntry> ranked = apps::best(kRequest, entries);
        benchmark::DoNotOptimize(!ranked.empty() && apps::score(kRequest, ranked[0].name) >= 60);
    }
}
BENCHMARK(BM_OpenAppMatchingOf3000Entries)->Unit(benchmark::kMicrosecond);

// The same matching key and grades in Python, over the same names.
std::vector<double> python_matching_times() {
    std::string names;
    for (const std::string& name : catalogue_names()) {
        names += name + "\n";
    }
    const std::string script = R"(
import re, sys, time, unicodedata
def norm(t):
    t = t.lower().replace("\u0111", "d")
    t = "".join(c for c in unicodedata.normalize("NFD", t) if unicodedata.category(c) != "Mn")
    return " ".join(re.sub(r"[\W_]+", " ", t).split())
def score(q, n):
    q, n = norm(q), norm(n)
    if not q or not n: return 0
    if q == n: return 100
    if q.replace(" ", "") == n.replace(" ", ""): return 95
    if n.startswith(q + " "): return 85 - min(10, len(n) - len(q)) // 2
    nw = n.split()
    if all(any(w.startswith(x) for w in nw) for x in q.split()): return 70 - min(20, len(nw))
    return 50 if q in n else 0
names = [l.rstrip("\n") for l in open(sys.argv[1], encoding="utf-8")]
for _ in range(50):
    t = time.perf_counter()
    best = max(names, key=lambda n: score("trinh quan ly tac vu", n))
    print(time.perf_counter() - t)
)";
    return python_peer_times("hdb-desk-bench.txt", names, script);
}

void BM_PythonOpenAppMatchingOf3000Entries(benchmark::State& state) {
    static PeerTimes times(python_matching_times());
    times.replay(state, "python3 did not run");
}
BENCHMARK(BM_PythonOpenAppMatchingOf3000Entries)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(50);

}  // namespace
