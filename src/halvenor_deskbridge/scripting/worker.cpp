#include "scripting/worker.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "crypto/base64.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/random.h"
#include "scripting/host.h"
#include "text/utf.h"

namespace hdb::scripting {
namespace {

constexpr size_t kReadChunk = 65536;
constexpr double kStopWaitSeconds = 2.0;
constexpr double kWaitSliceSeconds = 0.5;
// After the worker ended during a job, how long its last output may take.
constexpr double kLastOutputSeconds = 1.0;

// Base64 of the loop's UTF-16LE bytes, for -EncodedCommand.
std::string encoded_loop() {
    const std::u16string wide = text::to_utf16(kWorkerLoop);
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (char16_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return crypto::base64_encode(bytes);
}

// A random version-4 UUID as 32 lower-case hex digits.
std::string fresh_nonce() {
    unsigned char bytes[16] = {};
    if (!platform::secure_random(bytes, sizeof bytes)) {
        throw std::runtime_error("no random numbers");
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    return platform::to_hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string decoded(std::string_view bytes) {
    return text::sanitize_utf8(bytes);
}

}  // namespace

std::optional<EndMarker> find_end_marker(std::string_view bytes, std::string_view nonce) {
    const std::string head = "\n<<HDB-END-" + std::string(nonce) + ">>";
    for (size_t at = bytes.find(head); at != std::string_view::npos;
         at = bytes.find(head, at + 1)) {
        size_t cursor = at + head.size();
        const size_t number_start = cursor;
        if (cursor < bytes.size() && bytes[cursor] == '-') {
            ++cursor;
        }
        const size_t digits_start = cursor;
        while (cursor < bytes.size() && bytes[cursor] >= '0' && bytes[cursor] <= '9') {
            ++cursor;
        }
        if (cursor == digits_start) {
            continue;
        }
        const size_t number_end = cursor;
        if (cursor < bytes.size() && bytes[cursor] == '\r') {
            ++cursor;
        }
        if (cursor >= bytes.size() || bytes[cursor] != '\n') {
            continue;
        }
        long long value = 0;
        const auto parsed =
            std::from_chars(bytes.data() + number_start, bytes.data() + number_end, value);
        if (parsed.ec != std::errc()) {
            value = bytes[number_start] == '-' ? -2147483647LL - 1 : 2147483647LL;
        }
        EndMarker marker;
        marker.begin = at > 0 && bytes[at - 1] == '\r' ? at - 1 : at;
        marker.end = cursor + 1;
        marker.exit_code =
            static_cast<int>(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
        return marker;
    }
    return std::nullopt;
}

// One worker process and what its two pumps have read from it.
struct Process {
    std::unique_ptr<platform::PipedChild> child;
    std::mutex cv_lock;
    std::condition_variable cv;
    std::string buf;  // standard output
    std::string err;  // standard error
    int open_streams = 2;
};

struct PsWorker::State : std::enable_shared_from_this<PsWorker::State> {
    std::mutex lock;  // a whole job, a start, an idle stop
    std::shared_ptr<Process> proc;
    double last = 0.0;  // wall clock of the last use
    std::mutex broken_lock;
    int broken = 0;

    bool alive_locked() const { return proc && !proc->child->exit_code(); }

    int broken_count() {
        std::lock_guard hold(broken_lock);
        return broken;
    }
    void count_failure() {
        std::lock_guard hold(broken_lock);
        ++broken;
    }

    bool start_locked(std::string& error) {
        const std::optional<std::string> program = powershell_program();
        if (!program) {
            error = kNoPowerShell;
            return false;
        }
        std::unique_ptr<platform::PipedChild> child =
            platform::start_piped(*program,
                                  {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                                   "-EncodedCommand", encoded_loop()},
                                  error);
        if (!child) {
            return false;
        }
        auto process = std::make_shared<Process>();
        process->child = std::move(child);
        proc = process;
        std::thread(pump, process, false).detach();
        std::thread(pump, process, true).detach();
        std::thread(&State::idle_watch, shared_from_this(), process).detach();
        return true;
    }

    void stop_locked() {
        const std::shared_ptr<Process> process = std::exchange(proc, nullptr);
        if (!process || process->child->exit_code()) {
            return;
        }
        process->child->close_input();
        if (!process->child->wait(kStopWaitSeconds)) {
            process->child->kill_tree();
        }
    }

    static void pump(std::shared_ptr<Process> process, bool error_stream) {
        std::string chunk(kReadChunk, '\0');
        for (;;) {
            const std::optional<size_t> got =
                error_stream ? process->child->read_error(chunk.data(), chunk.size())
                             : process->child->read_output(chunk.data(), chunk.size());
            if (!got) {
                return;  // a failed read ends the pump without a last wake-up
            }
            std::lock_guard hold(process->cv_lock);
            if (*got == 0) {
                --process->open_streams;
                process->cv.notify_all();
                return;
            }
            (error_stream ? process->err : process->buf).append(chunk.data(), *got);
            process->cv.notify_all();
        }
    }

    // Stops the worker once nobody has used it for kWorkerIdle seconds; never
    // while a job, a start or a stop holds the lock, never a newer process.
    void idle_watch(std::shared_ptr<Process> watched) {
        platform::Clock& time = platform::clock();
        while (!watched->child->exit_code()) {
            time.sleep(kIdleWatchSeconds);
            std::unique_lock held(lock, std::try_to_lock);
            if (held.owns_lock() && proc == watched && time.wall() - last > kWorkerIdle) {
                stop_locked();
            }
        }
    }

    std::optional<ScriptResult> run(std::string_view job, double timeout) {
        if (broken_count() >= kWorkerBrokenLimit) {
            return std::nullopt;
        }
        std::string error;
        // Declared before the lock: removed only after the lock is released.
        const std::optional<platform::PrivateTempFile> job_file =
            platform::PrivateTempFile::create("hdb-job-", ".ps1.txt", job, error);
        if (!job_file) {
            throw std::runtime_error(error);
        }
        std::unique_lock held(lock);
        if (!alive_locked() && !start_locked(error)) {
            count_failure();
            stop_locked();
            return std::nullopt;
        }
        const std::shared_ptr<Process> process = proc;
        {
            std::lock_guard hold(process->cv_lock);
            process->buf.clear();
            process->err.clear();
        }
        const std::string nonce = fresh_nonce();
        if (!process->child->write_input(crypto::base64_encode(job_file->path()) + " " + nonce +
                                         "\n")) {
            count_failure();
            stop_locked();
            return std::nullopt;
        }
        platform::Clock& time = platform::clock();
        const double deadline = time.monotonic() + timeout;
        std::string out, errors;
        int exit_code = 0;
        {
            std::unique_lock waiting(process->cv_lock);
            for (;;) {
                if (const auto marker = find_end_marker(process->buf, nonce)) {
                    out = process->buf.substr(0, marker->begin);
                    errors = std::move(process->err);
                    exit_code = marker->exit_code;
                    process->buf.erase(0, marker->end);
                    process->err.clear();
                    break;
                }
                if (const std::optional<int> ended = process->child->exit_code()) {
                    // Its last bytes may still be in the pipes.
                    process->cv.wait_for(waiting, std::chrono::duration<double>(kLastOutputSeconds),
                                         [&] { return process->open_streams == 0; });
                    if (const auto marker = find_end_marker(process->buf, nonce)) {
                        out = process->buf.substr(0, marker->begin);
                        exit_code = marker->exit_code;
                    } else {
                        out = process->buf;
                        exit_code = *ended;
                    }
                    errors = process->err;
                    proc = nullptr;
                    // What it started and left behind goes with it.
                    process->child->kill_tree();
                    break;
                }
                const double left = deadline - time.monotonic();
                if (left <= 0) {
                    proc = nullptr;
                    process->child->kill_tree();
                    return ScriptResult{-1, timeout_text(timeout)};
                }
                process->cv.wait_for(
                    waiting, std::chrono::duration<double>(std::min(left, kWaitSliceSeconds)));
            }
        }
        last = time.wall();
        std::string text = decoded(out);
        const size_t first = text.find_first_not_of("\r\n");
        text.erase(0, first == std::string::npos ? text.size() : first);
        const std::string error_text = clean_stderr(decoded(errors));
        if (!error_text.empty()) {
            text += "\n" + error_text;
        }
        return ScriptResult{exit_code, text};
    }
};

PsWorker::PsWorker() : state_(std::make_shared<State>()) {}

PsWorker::~PsWorker() {
    std::lock_guard held(state_->lock);
    state_->stop_locked();
}

void PsWorker::warm() {
    std::thread([state = state_] {
        std::lock_guard held(state->lock);
        std::string error;
        if (!state->alive_locked() && state->start_locked(error)) {
            state->last = platform::clock().wall();
        }
    }).detach();
}

std::optional<ScriptResult> PsWorker::run(std::string_view job, double timeout) {
    return state_->run(job, timeout);
}

void PsWorker::stop() {
    std::lock_guard held(state_->lock);
    state_->stop_locked();
}

bool PsWorker::alive() {
    std::lock_guard held(state_->lock);
    return state_->alive_locked();
}

int PsWorker::broken() {
    return state_->broken_count();
}

PsWorker& worker_for(bool strict) {
    // Never destroyed: their threads may outlive the end of main.
    static PsWorker* const strict_worker = new PsWorker;
    static PsWorker* const full_worker = new PsWorker;
    return strict ? *strict_worker : *full_worker;
}

}  // namespace hdb::scripting
