#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "fd_posix.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "text/utf.h"

extern char** environ;

namespace hdb::platform {
namespace {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        read.reset(fds[0]);
        write.reset(fds[1]);
        return true;
    }
};

// NUL-terminated string arrays for exec, owning their strings.
class CStrings {
  public:
    explicit CStrings(std::vector<std::string> items) : items_(std::move(items)) {
        for (std::string& item : items_) {
            pointers_.push_back(item.data());
        }
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

  private:
    std::vector<std::string> items_;
    std::vector<char*> pointers_;
};

std::vector<std::string> merged_environment(
    const std::vector<std::pair<std::string, std::string>>& extra) {
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : extra) {
        values[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : values) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
  public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// Keeps SIGPIPE from ending us when the child closes its input early; a
// pending one is discarded when the guard ends.
class SigpipeBlock {
  public:
    SigpipeBlock() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    }
    ~SigpipeBlock() {
        const timespec zero{};
        while (sigtimedwait(&set_, nullptr, &zero) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  private:
    sigset_t set_;
    sigset_t previous_;
};

int exit_code_of(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Moves the child's output into `out`/`err` and `input` into the child
// until both outputs end or the deadline passes. False at the deadline.
bool pump(UniqueFd& out_fd, UniqueFd& err_fd, UniqueFd& in_fd, std::string_view input,
          RunResult& result, double deadline) {
    Clock& time = real_clock();
    char buffer[65536];
    while (out_fd.valid() || err_fd.valid()) {
        const double left = deadline - time.monotonic();
        if (left <= 0) {
            return false;
        }
        pollfd fds[3] = {
            {out_fd.get(), POLLIN, 0}, {err_fd.get(), POLLIN, 0}, {in_fd.get(), POLLOUT, 0}};
        const int ready = ::poll(fds, 3, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        UniqueFd* outputs[2] = {&out_fd, &err_fd};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(outputs[i]->get(), buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                outputs[i]->reset();
            }
        }
        if (fds[2].revents != 0) {
            const ssize_t done = ::write(in_fd.get(), input.data(), input.size());
            if (done > 0) {
                input.remove_prefix(static_cast<size_t>(done));
            }
            if ((done < 0 && errno != EAGAIN && errno != EINTR) || input.empty()) {
                in_fd.reset();  // end of input for the child
            }
        }
    }
    return true;
}

// Parent of each running process, from /proc.
std::map<pid_t, pid_t> parents() {
    std::map<pid_t, pid_t> parent_of;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (command) state ppid ...": the command may hold blanks.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent) {
            parent_of[std::stoi(name)] = parent;
        }
    }
    return parent_of;
}

// Ends `root` and everything it started, also descendants that made a
// process group of their own: stops the tree until no new member appears,
// then kills it.
void kill_tree(pid_t root) {
    std::set<pid_t> tree{root};
    ::kill(-root, SIGSTOP);
    for (size_t before = 0; before != tree.size();) {
        before = tree.size();
        for (const auto& [pid, parent] : parents()) {
            if (tree.count(parent) != 0 && tree.insert(pid).second) {
                ::kill(pid, SIGSTOP);
            }
        }
    }
    ::kill(-root, SIGKILL);
    for (pid_t pid : tree) {
        ::kill(pid, SIGKILL);
    }
}

// Waits for the child until the deadline; false when it still runs.
bool wait_until(pid_t pid, double deadline, int& status) {
    Clock& time = real_clock();
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return true;
        }
        if (time.monotonic() >= deadline) {
            return false;
        }
        time.sleep(0.002);
    }
}

// Starts `executable` with `stdin_fd` (or the null device when negative),
// `out_fd` and `err_fd` as its standard streams, in a process group of its
// own with the signals back to their defaults. The errno value when it did
// not start, else 0.
int spawn_child(const std::string& executable, const std::vector<std::string>& arguments,
                int stdin_fd, int out_fd, int err_fd, const std::string& working_directory,
                const std::vector<std::pair<std::string, std::string>>& environment, pid_t& pid) {
    SpawnActions actions;
    if (stdin_fd >= 0) {
        posix_spawn_file_actions_adddup2(actions.get(), stdin_fd, 0);
    } else {
        posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(actions.get(), out_fd, 1);
    posix_spawn_file_actions_adddup2(actions.get(), err_fd, 2);
    posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
    if (!working_directory.empty()) {
        posix_spawn_file_actions_addchdir_np(actions.get(), working_directory.c_str());
    }
    // Its own process group, so that a time-out ends the whole tree; and the
    // signals back to their defaults.
    SpawnAttributes attributes;
    sigset_t no_signals, default_signals;
    sigemptyset(&no_signals);
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    posix_spawnattr_setflags(
        attributes.get(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(attributes.get(), 0);
    posix_spawnattr_setsigmask(attributes.get(), &no_signals);
    posix_spawnattr_setsigdefault(attributes.get(), &default_signals);

    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    CStrings child_argv(std::move(argv));
    CStrings child_env(merged_environment(environment));
    return ::posix_spawn(&pid, executable.c_str(), actions.get(), attributes.get(),
                         child_argv.get(), child_env.get());
}

class PosixPipedChild final : public PipedChild {
  public:
    PosixPipedChild(pid_t pid, UniqueFd in, UniqueFd out, UniqueFd err)
        : pid_(pid), in_(std::move(in)), out_(std::move(out)), err_(std::move(err)) {}
    ~PosixPipedChild() override {
        if (!exit_code()) {
            kill_tree();
        }
    }
    PosixPipedChild(const PosixPipedChild&) = delete;
    PosixPipedChild& operator=(const PosixPipedChild&) = delete;

    bool write_input(std::string_view bytes) override {
        std::lock_guard hold(input_lock_);
        SigpipeBlock sigpipe_block;
        while (!bytes.empty() && in_.valid()) {
            const ssize_t done = ::write(in_.get(), bytes.data(), bytes.size());
            if (done < 0 && errno == EINTR) {
                continue;
            }
            if (done <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(done));
        }
        return bytes.empty();
    }
    void close_input() override {
        std::lock_guard hold(input_lock_);
        in_.reset();
    }
    std::optional<size_t> read_output(char* buffer, size_t size) override {
        return read_from(out_, buffer, size);
    }
    std::optional<size_t> read_error(char* buffer, size_t size) override {
        return read_from(err_, buffer, size);
    }
    std::optional<int> exit_code() override {
        std::lock_guard hold(state_lock_);
        int status = 0;
        if (!code_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            code_ = exit_code_of(status);
        }
        return code_;
    }
    bool wait(double seconds) override {
        Clock& time = real_clock();
        const double deadline = time.monotonic() + seconds;
        while (!exit_code()) {
            if (time.monotonic() >= deadline) {
                return false;
            }
            time.sleep(0.005);
        }
        return true;
    }
    void kill_tree() override {
        std::lock_guard hold(state_lock_);
        if (code_) {
            return;
        }
        platform::kill_tree(pid_);
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_) {
            code_ = exit_code_of(status);
        } else {
            code_ = -1;
        }
    }
    uint32_t pid() const override { return static_cast<uint32_t>(pid_); }

  private:
    static std::optional<size_t> read_from(const UniqueFd& fd, char* buffer, size_t size) {
        for (;;) {
            const ssize_t got = ::read(fd.get(), buffer, size);
            if (got >= 0) {
                return static_cast<size_t>(got);
            }
            if (errno != EINTR) {
                return std::nullopt;
            }
        }
    }

    const pid_t pid_;
    std::mutex input_lock_;
    UniqueFd in_;
    const UniqueFd out_;
    const UniqueFd err_;
    std::mutex state_lock_;
    std::optional<int> code_;
};

}  // namespace

RunResult run_process(const std::string& executable, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
    RunResult result;
    Pipe out, err, in;
    if (!out.open() || !err.open() || (options.input && !in.open())) {
        result.error = std::strerror(errno);
        return result;
    }
    SigpipeBlock sigpipe_block;
    pid_t pid = 0;
    const int spawn_error =
        spawn_child(executable, arguments, options.input ? in.read.get() : -1, out.write.get(),
                    err.write.get(), options.working_directory, options.environment, pid);
    if (spawn_error != 0) {
        result.error = std::strerror(spawn_error);
        return result;
    }
    result.started = true;
    out.write.reset();
    err.write.reset();
    in.read.reset();
    if (in.write.valid()) {
        ::fcntl(in.write.get(), F_SETFL, O_NONBLOCK);
    }

    const double deadline = real_clock().monotonic() + options.timeout_seconds;
    int status = 0;
    const std::string_view input = options.input ? std::string_view(*options.input) : "";
    const bool finished = pump(out.read, err.read, in.write, input, result, deadline) &&
                          wait_until(pid, deadline, status);
    if (!finished) {
        kill_tree(pid);
        ::waitpid(pid, &status, 0);
        result.timed_out = true;
    } else {
        result.exit_code = exit_code_of(status);
    }
    // On Linux the ANSI code page is UTF-8 too.
    result.out = text::sanitize_utf8(result.out);
    result.err = text::sanitize_utf8(result.err);
    return result;
}

std::unique_ptr<PipedChild> start_piped(const std::string& executable,
                                        const std::vector<std::string>& arguments,
                                        std::string& error, const PipedOptions& options) {
    Pipe out, err, in;
    if (options.discard_error) {
        err.write.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    }
    if (!out.open() || !in.open() || (options.discard_error ? err.write.get() < 0 : !err.open())) {
        error = std::strerror(errno);
        return nullptr;
    }
    pid_t pid = 0;
    const int spawn_error = spawn_child(executable, arguments, in.read.get(), out.write.get(),
                                        err.write.get(), {}, options.environment, pid);
    if (spawn_error != 0) {
        error = std::strerror(spawn_error);
        return nullptr;
    }
    return std::make_unique<PosixPipedChild>(pid, std::move(in.write), std::move(out.read),
                                             std::move(err.read));
}

std::optional<uint32_t> start_detached(const std::string& executable,
                                       const std::vector<std::string>& arguments,
                                       const std::string& working_directory, std::string* error) {
    const auto failed = [error](int code) -> std::optional<uint32_t> {
        if (error != nullptr) {
            *error = std::strerror(code);
        }
        return std::nullopt;
    };
    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    CStrings child_argv(std::move(argv));
    Pipe pid_pipe, exec_error_pipe;
    if (!pid_pipe.open() || !exec_error_pipe.open()) {
        return failed(errno);
    }
    // Twice forked so that the program is not our child (no zombie) and in a
    // session of its own. Between fork and exec only async-signal-safe calls.
    const pid_t middle = ::fork();
    if (middle < 0) {
        return failed(errno);
    }
    if (middle == 0) {
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            const int null_fd = ::open("/dev/null", O_RDWR);
            ::dup2(null_fd, 0);
            ::dup2(null_fd, 1);
            ::dup2(null_fd, 2);
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            int error = 0;
            if (!working_directory.empty() && ::chdir(working_directory.c_str()) != 0) {
                error = errno;
            } else {
                ::execve(executable.c_str(), child_argv.get(), environ);
                error = errno;
            }
            [[maybe_unused]] ssize_t ignored =
                ::write(exec_error_pipe.write.get(), &error, sizeof error);
            ::_exit(127);
        }
        [[maybe_unused]] ssize_t ignored = ::write(pid_pipe.write.get(), &program, sizeof program);
        ::_exit(0);
    }
    pid_pipe.write.reset();
    exec_error_pipe.write.reset();
    int status = 0;
    ::waitpid(middle, &status, 0);
    pid_t program = -1;
    if (::read(pid_pipe.read.get(), &program, sizeof program) != sizeof program || program <= 0) {
        return failed(ECHILD);
    }
    int exec_error = 0;
    if (::read(exec_error_pipe.read.get(), &exec_error, sizeof exec_error) > 0) {
        return failed(exec_error);  // it never became the program
    }
    return static_cast<uint32_t>(program);
}

std::optional<std::string> system_program(std::string_view name) {
    static const std::map<std::string_view, std::string_view> kPrograms = {
        {"cmd", "/bin/sh"},
        {"sh", "/bin/sh"},
        {"powershell", "/usr/bin/pwsh"},
        {"pwsh", "/usr/bin/pwsh"},
        {"explorer", "/usr/bin/xdg-open"},
    };
    const auto found = kPrograms.find(name);
    if (found == kPrograms.end()) {
        return std::nullopt;
    }
    std::string path(found->second);
    if (::access(path.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    return path;
}

}  // namespace hdb::platform
