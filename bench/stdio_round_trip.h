#pragma once
// Round trips of JSON-RPC lines to a server child process over its standard
// input and output, for the benchmarks of whole MCP servers (POSIX only).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hdb::bench {

namespace fs = std::filesystem;

// The process, and the children it starts meanwhile, on one core for as
// long as it lives (when `pinned`), on the cores it had otherwise: the
// work of each side alone, without the wake-up of an idle core at every
// hand-over, which on a virtual machine costs tens of microseconds.
class OneCore {
  public:
    explicit OneCore(bool pinned) : pinned_(pinned) {
        if (pinned_ && sched_getaffinity(0, sizeof(saved_), &saved_) == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            sched_setaffinity(0, sizeof(one), &one);
        }
    }
    ~OneCore() {
        if (pinned_) {
            sched_setaffinity(0, sizeof(saved_), &saved_);
        }
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

  private:
    bool pinned_;
    cpu_set_t saved_{};
};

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
        from_ = from_child[0];
    }
    ~LineChild() {
        if (to_ >= 0)
            close(to_);
        if (from_ >= 0)
            close(from_);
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
    // The next line; empty when the child closed its output. Read as a lean
    // client reads: whatever the pipe holds at once, split at line breaks.
    std::string receive() {
        for (;;) {
            const size_t end = pending_.find('\n', scanned_);
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                scanned_ = 0;
                return line;
            }
            scanned_ = pending_.size();
            const ssize_t got = read(from_, chunk_.data(), chunk_.size());
            if (got <= 0) {
                pending_.clear();
                return {};
            }
            pending_.append(chunk_.data(), static_cast<size_t>(got));
        }
    }
    std::string request(const std::string& line) { return send(line) ? receive() : std::string(); }
    bool started() const { return pid_ > 0 && from_ >= 0; }

  private:
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string pending_;  // bytes read past the lines handed out
    size_t scanned_ = 0;   // how much of it holds no line break
    std::vector<char> chunk_ = std::vector<char>(1u << 16);
};

// The round trip of `line` in microseconds; nothing when the answer does not
// hold `expected` (`answer` then has it).
inline std::optional<double> time_request(LineChild& child, const std::string& line,
                                          const std::string& expected,
                                          std::string* answer = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    std::string got = child.request(line);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    if (got.find(expected) == std::string::npos) {
        if (answer != nullptr) {
            *answer = std::move(got);
        }
        return std::nullopt;
    }
    if (answer != nullptr) {
        *answer = std::move(got);
    }
    return us;
}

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

    std::optional<double> time(const std::string& line, const std::string& expected,
                               std::string* answer = nullptr) {
        return time_request(child_, line, expected, answer);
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

// One side of a comparison: a round trip timed, nothing when its answer was
// wrong.
using TimedCall = std::function<std::optional<double>()>;

// The sides measured alternately in `rounds` rounds of `calls` calls each,
// the order turned every round, so that all see the same machine. For each
// side the median of all its calls; for each pair (a, b) of side indices the
// median of the rounds' ratios a to b, as counters named after them
// (`names`). False, the benchmark skipped, when an answer was wrong.
inline bool alternate(benchmark::State& state, const std::vector<TimedCall>& sides,
                      const std::vector<std::string>& names,
                      const std::vector<std::pair<size_t, size_t>>& ratios, int rounds, int calls) {
    std::vector<std::vector<double>> all(sides.size());
    std::vector<std::vector<double>> round_ratios(ratios.size());
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> medians(sides.size());
        for (size_t k = 0; k < sides.size(); ++k) {
            const size_t side = round % 2 == 0 ? k : sides.size() - 1 - k;
            std::vector<double> micros;
            for (int i = 0; i < calls; ++i) {
                const auto us = sides[side]();
                if (!us) {
                    state.SkipWithError(("unexpected answer from " + names[side]).c_str());
                    return false;
                }
                micros.push_back(*us);
            }
            medians[side] = median_of(micros);
            all[side].insert(all[side].end(), micros.begin(), micros.end());
        }
        for (size_t r = 0; r < ratios.size(); ++r) {
            round_ratios[r].push_back(medians[ratios[r].first] / medians[ratios[r].second]);
        }
    }
    for (size_t k = 0; k < sides.size(); ++k) {
        state.counters[names[k] + "_us"] = median_of(all[k]);
    }
    for (size_t r = 0; r < ratios.size(); ++r) {
        state.counters[names[ratios[r].first] + "_to_" + names[ratios[r].second]] =
            median_of(round_ratios[r]);
    }
    return true;
}

}  // namespace hdb::bench
