// Round trip of one tools/call of a trivial tool over stdio pipes: our echo
// server against the same tool served by the TypeScript SDK, side by side.
// Each reports the median round trip in microseconds (counter median_us).
#include "stdio_round_trip.h"

namespace {

using hdb::bench::bin_dir;
using hdb::bench::round_trips;
namespace fs = std::filesystem;

const char* const call_line =
    R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"echo","arguments":{"text":"Xin chào"}}})";

const char* const echoed = "Bạn đã gửi: Xin chào";

void BM_ToolCallRoundTrip_Ours(benchmark::State& state) {
    round_trips(state, {(bin_dir() / "hdb_interop_echo_server").string()}, call_line, echoed);
}
BENCHMARK(BM_ToolCallRoundTrip_Ours)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The floor: a request answered by the reading thread itself.
void BM_PingRoundTrip_Ours(benchmark::State& state) {
    round_trips(state, {(bin_dir() / "hdb_interop_echo_server").string()},
                R"({"jsonrpc":"2.0","id":8,"method":"ping"})", R"("result":{})");
}
BENCHMARK(BM_PingRoundTrip_Ours)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_ToolCallRoundTrip_TypeScriptSdk(benchmark::State& state) {
    const fs::path peer = fs::path(HDB_BENCH_SOURCE_DIR) / "tests/interop/peer_server.mjs";
    round_trips(state, {"/usr/bin/node", peer.string()}, call_line, echoed);
}
BENCHMARK(BM_ToolCallRoundTrip_TypeScriptSdk)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
