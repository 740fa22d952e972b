// The control panel under Wine beside an idle Notepad, started and measured
// in the same run by the Windows probe: time from start to the first
// painted window, the share of one core while idle with its heartbeat, and
// private memory. Targets: at most 3 x Notepad's start, 0.5 % of a core,
// 25 MB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/process.h"

namespace {

std::map<std::string, double> figures(const std::string& line) {
    std::map<std::string, double> values;
    std::istringstream words(line);
    std::string word;
    words >> word;  // the program's name
    while (words >> word) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos) {
            values[word.substr(0, equals)] = std::stod(word.substr(equals + 1));
        }
    }
    return values;
}

void BM_PanelBesideNotepad(benchmark::State& state) {
    const std::filesystem::path root(HDB_BENCH_SOURCE_DIR);
    const std::filesystem::path windows = root / "build" / "windows";
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "hdb_panel_bench";
    std::map<std::string, std::map<std::string, double>> seen;
    for (auto _ : state) {
        std::filesystem::remove_all(home);
        hdb::platform::RunOptions options;
        options.timeout_seconds = 120;
        options.environment = {{"HDB_HOME", "Z:" + home.string()},
                               {"HDB_WINE_STATE", (windows / "wine").string()}};
        const auto result = hdb::platform::run_process(
            (root / "tools" / "wine-run.sh").string(),
            {(windows / "bin" / "hdb_panel_probe.exe").string(),
             "Z:" + (windows / "bin" / "HalvenorDeskbridge.exe").string()},
            options);
        std::istringstream lines(result.out);
        std::string line;
        while (std::getline(lines, line)) {
            const std::string name = line.substr(0, line.find(' '));
            if (name == "notepad" || name == "panel") {
                seen[name] = figures(line);
            }
        }
        state.SetIterationTime(seen["panel"]["start_ms"] / 1000.0);
    }
    std::filesystem::remove_all(home);
    if (seen.size() != 2) {
        state.SkipWithError("the probe did not measure both programs");
        return;
    }
    auto& panel = seen["panel"];
    auto& notepad = seen["notepad"];
    state.counters["panel_start_ms"] = panel["start_ms"];
    state.counters["notepad_start_ms"] = notepad["start_ms"];
    state.counters["start_ratio"] = panel["start_ms"] / std::max(notepad["start_ms"], 1.0);
    state.counters["panel_idle_cpu_pct"] = panel["cpu_pct"];
    state.counters["notepad_idle_cpu_pct"] = notepad["cpu_pct"];
    state.counters["panel_private_mb"] = panel["private_mb"];
    state.counters["notepad_private_mb"] = notepad["private_mb"];
}
BENCHMARK(BM_PanelBesideNotepad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
