// Round trips over stdio pipes: the real server's `status` against a trivial
// tool served by the TypeScript SDK, measured alternately in rounds so that
// both sides see the same machine; and the floor, a ping our echo server
// answers from its reading thread.
#include <cstdlib>
#include <string>

#include "stdio_round_trip.h"

namespace {

using hdb::bench::bin_dir;
using hdb::bench::McpChild;
using hdb::bench::median_of;
using hdb::bench::round_trips;
namespace fs = std::filesystem;

constexpr int kRounds = 9;
constexpr int kCallsPerRound = 300;

const char* const kStatusLine =
    R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"halvenor_computer","arguments":{"action":"status"}}})";
const char* const kEchoLine =
    R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"echo","arguments":{"text":"Xin chào"}}})";

// Counters: ours_us and peer_us (medians over all rounds), ratio_N (ours to
// the peer in round N) and ratio (the median of the rounds' ratios).
void BM_StatusRoundTripBesideTypeScriptSdk(benchmark::State& state) {
    const auto home = fs::temp_directory_path() / "hdb_bench_round_trip_home";
    fs::remove_all(home);
    setenv("HDB_HOME", home.c_str(), 1);
    McpChild ours({(bin_dir() / "HalvenorDeskbridge-Server").string()});
    McpChild peer({"/usr/bin/node",
                   (fs::path(HDB_BENCH_SOURCE_DIR) / "tests/interop/peer_server.mjs").string()});
    unsetenv("HDB_HOME");
    if (!ours.ready() || !peer.ready()) {
        state.SkipWithError("a server did not start");
        fs::remove_all(home);
        return;
    }
    // Each side's calls of one round; nothing when an answer was wrong.
    const auto side = [](McpChild& child, const char* line, const char* expected) {
        std::vector<double> micros;
        for (int i = 0; i < kCallsPerRound; ++i) {
            const auto us = child.time(line, expected);
            if (!us) {
                return std::vector<double>();
            }
            micros.push_back(*us);
        }
        return micros;
    };
    for (auto _ : state) {
        std::vector<double> all_ours, all_peer, ratios;
        for (int round = 0; round < kRounds; ++round) {
            // The side that goes first changes every round.
            std::vector<double> a, b;
            if (round % 2 == 0) {
                a = side(ours, kStatusLine, "Quyền quản trị");
                b = side(peer, kEchoLine, "Bạn đã gửi: Xin chào");
            } else {
                b = side(peer, kEchoLine, "Bạn đã gửi: Xin chào");
                a = side(ours, kStatusLine, "Quyền quản trị");
            }
            if (a.empty() || b.empty()) {
                state.SkipWithError("unexpected answer");
                break;
            }
            const double ratio = median_of(a) / median_of(b);
            ratios.push_back(ratio);
            state.counters["ratio_" + std::to_string(round)] = ratio;
            all_ours.insert(all_ours.end(), a.begin(), a.end());
            all_peer.insert(all_peer.end(), b.begin(), b.end());
        }
        if (ratios.size() == static_cast<size_t>(kRounds)) {
            state.counters["ours_us"] = median_of(all_ours);
            state.counters["peer_us"] = median_of(all_peer);
            state.counters["ratio"] = median_of(ratios);
        }
    }
    fs::remove_all(home);
}
BENCHMARK(BM_StatusRoundTripBesideTypeScriptSdk)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: a request answered by the reading thread itself.
void BM_PingRoundTrip_Ours(benchmark::State& state) {
    round_trips(state, {(bin_dir() / "hdb_interop_echo_server").string()},
                R"({"jsonrpc":"2.0","id":8,"method":"ping"})", R"("result":{})");
}
BENCHMARK(BM_PingRoundTrip_Ours)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
