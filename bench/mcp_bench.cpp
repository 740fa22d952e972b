// Round trips over stdio pipes, all through one lean client (write a line,
// read a line), the sides of each comparison measured alternately in rounds
// so that they see the same machine: the real server's `status` beside a
// trivial tool served by the TypeScript SDK, and its `ping` beside the
// floor, a pipe through `cat` that gives the line back; under Wine, the
// Windows build's `status` beside the project's echo server, both Windows
// programs, with an empty data folder and with one that holds the settings
// file the server writes. The floor of our own protocol loop alone: a ping
// our echo server answers from its reading thread.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/files.h"
#include "stdio_round_trip.h"

namespace {

using hdb::bench::bin_dir;
using hdb::bench::LineChild;
using hdb::bench::McpChild;
using hdb::bench::round_trips;
namespace fs = std::filesystem;

constexpr int kRounds = 9;
constexpr int kCallsPerRound = 300;

const char* const kStatusLine =
    R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"halvenor_computer","arguments":{"action":"status"}}})";
const char* const kEchoLine =
    R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"echo","arguments":{"text":"Xin chào"}}})";
const char* const kPingLine = R"({"jsonrpc":"2.0","id":8,"method":"ping"})";
const char* const kLookupsLine =
    R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"lookups","arguments":{}}})";
const char* const kPinLine =
    R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"halvenor_computer","arguments":{"action":"notes","args":{"add":"Luôn lưu tệp vào thư mục Tài liệu."}}}})";
const char* const kStatusAnswer = "Quyền quản trị";
const char* const kEchoAnswer = "Bạn đã gửi: Xin chào";
const char* const kPingAnswer = R"("result":{})";
const char* const kLookupsAnswer = "Đã tra";
const char* const kPinAnswer = "Đã ghim";

// A data folder of the benchmark's own, named as the server sees it while
// its children start, removed at the end.
class BenchHome {
  public:
    BenchHome(const std::string& name, bool under_wine) : path_(fs::temp_directory_path() / name) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        std::string seen = path_.string();
        if (under_wine) {
            // A Windows program under Wine sees the Linux root as drive Z:.
            for (char& c : seen) {
                c = c == '/' ? '\\' : c;
            }
            seen = "Z:" + seen;
        }
        setenv("HDB_HOME", seen.c_str(), 1);
    }
    ~BenchHome() { fs::remove_all(path_); }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
    // The children have started: this process's own variables as they were.
    void started() { unsetenv("HDB_HOME"); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The look-ups that `status` must make at every call, so that a change
// saved or a stop made in between counts at once, made here in the same
// folder: the settings file's stamp, then DISCONNECTED and STOP; their time
// in microseconds.
std::optional<double> time_status_lookups(const fs::path& home) {
    const std::string settings = (home / "settings.json").string();
    const std::string disconnected = (home / "DISCONNECTED").string();
    const std::string stop = (home / "STOP").string();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(hdb::platform::file_stamp(settings));
    benchmark::DoNotOptimize(hdb::platform::file_exists(disconnected));
    benchmark::DoNotOptimize(hdb::platform::file_exists(stop));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Counters: status_us, sdk_us, ping_us and pipe_us (medians over all rounds),
// status_to_sdk and ping_to_pipe (medians of the rounds' ratios), and
// lookups_us, what the look-ups of one `status` cost in this process, a part
// of status_us that no faster code removes, and floor_us (floor_to_sdk), the
// echo server making those look-ups: this protocol loop with nothing else;
// range(0) 1: this process and the servers pinned to one core.
void BM_RoundTripsBesideSdkAndPipe(benchmark::State& state) {
    const hdb::bench::OneCore core(state.range(0) == 1);  // the children inherit it
    BenchHome home("hdb_bench_round_trip_home", false);
    McpChild ours({(bin_dir() / "HalvenorDeskbridge-Server").string()});
    McpChild sdk({"/usr/bin/node",
                  (fs::path(HDB_BENCH_SOURCE_DIR) / "tests/interop/peer_server.mjs").string()});
    LineChild pipe({"/bin/cat"});
    McpChild echo({(bin_dir() / "hdb_interop_echo_server").string()});
    home.started();
    if (!ours.ready() || !sdk.ready() || !pipe.started() || !echo.ready()) {
        state.SkipWithError("a server did not start");
        return;
    }
    for (auto _ : state) {
        hdb::bench::alternate(state,
                              {[&] { return ours.time(kStatusLine, kStatusAnswer); },
                               [&] { return sdk.time(kEchoLine, kEchoAnswer); },
                               [&] { return ours.time(kPingLine, kPingAnswer); },
                               [&] { return hdb::bench::time_request(pipe, kPingLine, kPingLine); },
                               [&] { return time_status_lookups(home.path()); },
                               [&] { return echo.time(kLookupsLine, kLookupsAnswer); }},
                              {"status", "sdk", "ping", "pipe", "lookups", "floor"},
                              {{0, 1}, {2, 3}, {5, 1}}, kRounds, kCallsPerRound);
    }
}
BENCHMARK(BM_RoundTripsBesideSdkAndPipe)
    ->ArgName("one_core")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The Windows build under Wine (skipped without it). Counters: status_us and
// echo_us, status_to_echo, and floor_us (floor_to_echo), the echo server making the
// look-ups that `status` must make at every call in the same data folder
// (status_to_floor): what no faster `status` goes below under Wine, where
// each look-up of a missing name searches the folder for other letter
// cases; range(0) 1: this process and the servers pinned
// to one core; range(1) 1: the data folder holds the settings file that the
// server writes when a note is pinned, old enough by the time the rounds
// start that a server may keep its reading of it.
void BM_StatusUnderWineBesideEchoServer(benchmark::State& state) {
    const hdb::bench::OneCore core(state.range(0) == 1);  // the children inherit it
    const fs::path windows_bin = fs::path(HDB_BENCH_WINDOWS_BUILD_DIR) / "bin";
    if (!fs::exists(windows_bin / "HalvenorDeskbridge-Server.exe")) {
        state.SkipWithError("no Windows build");
        return;
    }
    const std::string wine = (fs::path(HDB_BENCH_SOURCE_DIR) / "tools/wine-run.sh").string();
    BenchHome home("hdb_bench_wine_home", true);
    McpChild ours({wine, (windows_bin / "HalvenorDeskbridge-Server.exe").string()});
    McpChild echo({wine, (windows_bin / "hdb_interop_echo_server.exe").string()});
    home.started();
    if (!ours.ready() || !echo.ready()) {
        state.SkipWithError("a server did not start under Wine");
        return;
    }
    if (state.range(1) == 1) {
        if (!ours.time(kPinLine, kPinAnswer)) {
            state.SkipWithError("the server did not pin the note");
            return;
        }
        // A file written within the last seconds is read again at every
        // call (a coarse file-system clock could give a second write the
        // same time): the rounds start once that has passed.
        std::this_thread::sleep_for(std::chrono::seconds(7));
    }
    for (auto _ : state) {
        hdb::bench::alternate(state,
                              {[&] { return ours.time(kStatusLine, kStatusAnswer); },
                               [&] { return echo.time(kEchoLine, kEchoAnswer); },
                               [&] { return echo.time(kLookupsLine, kLookupsAnswer); }},
                              {"status", "echo", "floor"}, {{0, 1}, {0, 2}, {2, 1}}, 5, 200);
    }
}
BENCHMARK(BM_StatusUnderWineBesideEchoServer)
    ->ArgNames({"one_core", "settings_file"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor: a request answered by the reading thread itself.
void BM_PingRoundTrip_Ours(benchmark::State& state) {
    round_trips(state, {(bin_dir() / "hdb_interop_echo_server").string()}, kPingLine, kPingAnswer);
}
BENCHMARK(BM_PingRoundTrip_Ours)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
