// A status call of the real console server, end to end over stdio: the
// request line in, the eleven-line report (settings load, marker tests) out.
#include <cstdlib>

#include "stdio_round_trip.h"

namespace {

void BM_ServerStatusCall(benchmark::State& state) {
    // A data folder of the benchmark's own, as the server's child sees it.
    const auto home = std::filesystem::temp_directory_path() / "hdb_bench_server_home";
    std::filesystem::remove_all(home);
    setenv("HDB_HOME", home.c_str(), 1);
    hdb::bench::round_trips(
        state, {(hdb::bench::bin_dir() / "HalvenorDeskbridge-Server").string()},
        R"({"jsonrpc":"2.0","id":9,"method":"tools/call","params":{"name":"halvenor_computer","arguments":{"action":"status"}}})",
        "Quyền quản trị");
    unsetenv("HDB_HOME");
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_ServerStatusCall)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
