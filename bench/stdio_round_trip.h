#pragma once
// Round trips of JSON-RPC lines to a server child process over its standard
// input and output, for the benchmarks of whole MCP servers (POSIX only).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hdb::bench {

namespace fs = std::filesystem;

// A child process spoken to line by line over its standard input and output.
class LineChild {
  public:
    explicit LineChild(const std::vector<std::string>& argv) {
        int to_child[2];
        int from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(to_child[0], 0);
            dup2(from_child[1], 1);
            close(to_child[1]);
            close(from_child[0]);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(to_child[0]);
        close(from_child[1]);
        to_ = to_child[1];
        from_ = fdopen(from_child[0], "r");
    }
    ~LineChild() {
        if (to_ >= 0)
            close(to_);
        if (from_)
            fclose(from_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    LineChild(const LineChild&) = delete;
    LineChild& operator=(const LineChild&) = delete;

    bool send(const std::string& line) {
        const std::string data = line + "\n";
        return write(to_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    }
    // The next line; empty when the child closed its output.
    std::string receive() {
        std::string line;
        for (int c; (c = fgetc(from_)) != EOF && c != '\n';)
            line.push_back(static_cast<char>(c));
        return line;
    }
    std::string request(const std::string& line) { return send(line) ? receive() : std::string(); }
    bool started() const { return pid_ > 0 && from_; }

  private:
    pid_t pid_ = -1;
    int to_ = -1;
    FILE* from_ = nullptr;
};

inline fs::path bin_dir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// A server child with the MCP handshake done.
class McpChild {
  public:
    explicit McpChild(const std::vector<std::string>& argv) : child_(argv) {
        const std::string init = child_.request(
            R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})");
        ready_ = child_.started() && init.find("\"result\"") != std::string::npos;
        if (ready_) {
            child_.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
        }
    }
    bool ready() const { return ready_; }

    // The round trip of `line` in microseconds; nothing when the answer does
    // not hold `expected` (`answer` then has it).
    std::optional<double> time(const std::string& line, const std::string& expected,
                               std::string* answer = nullptr) {
        const auto start = std::chrono::steady_clock::now();
        const std::string got = child_.request(line);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        if (got.find(expected) == std::string::npos) {
            if (answer != nullptr) {
                *answer = got;
            }
            return std::nullopt;
        }
        return us;
    }

  private:
    LineChild child_;
    bool ready_ = false;
};

inline double median_of(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Starts the server, then times one request line a round until the answer
// holds `expected`; reports the median (median_us).
inline void round_trips(benchmark::State& state, const std::vector<std::string>& argv,
                        const std::string& line, const std::string& expected) {
    McpChild child(argv);
    if (!child.ready()) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        std::string answer;
        const auto us = child.time(line, expected, &answer);
        if (!us) {
            state.SkipWithError(("unexpected answer: " + answer).c_str());
            return;
        }
        micros.push_back(*us);
    }
    state.counters["median_us"] = median_of(std::move(micros));
}

}  // namespace hdb::bench
