#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "../files_common.h"
#include "fd_posix.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace hdb::platform {
namespace {

// Nanoseconds since the Unix epoch, as file_mtime_ns and file_stamp give them.
int64_t unix_ns(const timespec& at) {
    return static_cast<int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

void sync_parent_folder(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    UniqueFd folder(
        ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) {
        ::fsync(folder.get());
    }
}

}  // namespace

ReadResult read_file(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        switch (errno) {
            case ENOENT:
            case ENOTDIR:
                return {ReadStatus::NotFound, {}};
            case EAGAIN:
            case EINTR:
                return {ReadStatus::Transient, {}};
            default:
                return {ReadStatus::Failed, {}};
        }
    }
    ReadResult result{ReadStatus::Ok, {}};
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) {
            return result;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {errno == EISDIR ? ReadStatus::Failed : ReadStatus::Transient, {}};
        }
        result.bytes.append(buffer, static_cast<size_t>(got));
    }
}

StampResult file_stamp(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // As read_file, which opens the name, tells a missing file.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? StampStatus::NotFound : StampStatus::Unknown, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return {};
    }
    return {StampStatus::Taken,
            {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
             static_cast<uint32_t>(info.st_mode), static_cast<uint64_t>(info.st_size),
             unix_ns(info.st_mtim), unix_ns(info.st_ctim)}};
}

ReplacementFile::ReplacementFile(const std::string& destination) : destination_(destination) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporary_name_beside(destination, static_cast<uint64_t>(::getpid()));
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path_ = std::move(name);
            handle_ = fd;
            return;
        }
        if (errno != EEXIST) {
            return;
        }
    }
}

bool ReplacementFile::write(std::string_view bytes) {
    return is_open() && write_all(static_cast<int>(handle_), bytes);
}

bool ReplacementFile::commit() {
    if (!is_open()) {
        return false;
    }
    const bool synced = ::fsync(static_cast<int>(handle_)) == 0;
    const bool closed = ::close(static_cast<int>(std::exchange(handle_, kNone))) == 0;
    if (!synced || !closed || ::rename(path_.c_str(), destination_.c_str()) != 0) {
        return false;
    }
    committed_ = true;
    sync_parent_folder(destination_);
    return true;
}

void ReplacementFile::close() {
    if (is_open()) {
        UniqueFd owned(static_cast<int>(std::exchange(handle_, kNone)));
    }
}

namespace {

// `path` opened for appending, never through a link at its name: a symbolic
// link (O_NOFOLLOW refuses it) or a file with a second name found there is
// replaced by a new empty file, which is opened in turn.
UniqueFd open_own_for_append(const std::string& path) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        UniqueFd fd(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd.valid()) {
            struct stat info {};
            if (::fstat(fd.get(), &info) != 0) {
                return {};
            }
            // No count at all (a file system that keeps none) is no second name.
            if (S_ISREG(info.st_mode) && info.st_nlink <= 1) {
                return fd;
            }
        } else if (errno != ELOOP) {
            return fd;
        }
        if (!replace_file(path, "")) {
            return {};
        }
    }
    return {};
}

}  // namespace

bool append_file(const std::string& path, std::string_view bytes) {
    // One write(2) in append mode: records of two processes never interleave.
    UniqueFd fd = open_own_for_append(path);
    if (!fd.valid()) {
        return false;
    }
    const ssize_t done = ::write(fd.get(), bytes.data(), bytes.size());
    return done == static_cast<ssize_t>(bytes.size());
}

bool write_file(const std::string& path, std::string_view bytes) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.valid() && write_all(fd.get(), bytes);
}

bool overwrite_file(const std::string& path, std::string_view bytes) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.valid() && write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0;
}

bool copy_file(const std::string& from, const std::string& to) {
    struct stat info {};
    const ReadResult source = read_file(from);
    if (source.status != ReadStatus::Ok || ::stat(from.c_str(), &info) != 0 ||
        !overwrite_file(to, source.bytes)) {
        return false;
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::utimensat(AT_FDCWD, to.c_str(), times, 0) == 0;
}

bool remove_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<uint64_t> file_size(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(info.st_size);
}

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    return names;
}

std::optional<int64_t> file_mtime_ns(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return unix_ns(info.st_mtim);
}

bool create_directories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return is_directory(path);
}

FileLock::FileLock(const std::string& path, double timeout_seconds) {
    // Never through a link at the lock's name: one that leads nowhere would
    // make a file where it leads.
    UniqueFd fd = open_own_for_append(path + ".lock");
    if (!fd.valid()) {
        return;
    }
    Clock& time = clock();
    const double deadline = time.monotonic() + timeout_seconds;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || time.monotonic() >= deadline) {
            return;
        }
        time.sleep(kLockPollSeconds);
    }
    handle_ = fd.release();
}

FileLock::~FileLock() {
    if (locked()) {
        // Closing the descriptor releases the lock.
        UniqueFd owned(static_cast<int>(handle_));
    }
}

}  // namespace hdb::platform

namespace hdb::platform {

std::optional<PrivateTempFile> PrivateTempFile::create(std::string_view prefix,
                                                       std::string_view suffix,
                                                       std::string_view bytes,
                                                       std::string& error) {
    const std::optional<std::string> folder = known_folder(Folder::Temp);
    const std::optional<std::string> name = private_temp_name(prefix, suffix);
    if (!folder || !name) {
        error = "no temporary folder";
        return std::nullopt;
    }
    std::string path = *folder + "/" + *name;
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (!write_all(fd.get(), bytes)) {
        error = std::strerror(errno);
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return PrivateTempFile(std::move(path), fd.release());
}

void PrivateTempFile::release() {
    if (handle_ != kNone) {
        UniqueFd owned(static_cast<int>(handle_));
        handle_ = kNone;
        ::unlink(path_.c_str());
    }
}

FileWriter::FileWriter(const std::string& path)
    : handle_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (handle_ < 0) {
        handle_ = kNone;
    }
}

FileWriter::~FileWriter() {
    close();
}

bool FileWriter::write(std::string_view bytes) {
    return is_open() && write_all(static_cast<int>(handle_), bytes);
}

bool FileWriter::close() {
    if (!is_open()) {
        return false;
    }
    return ::close(static_cast<int>(std::exchange(handle_, kNone))) == 0;
}

HeldFile::HeldFile(const std::string& path) : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (handle_ < 0) {
        handle_ = kNone;
    }
}

HeldFile::~HeldFile() {
    if (held()) {
        ::close(static_cast<int>(handle_));
    }
}

}  // namespace hdb::platform
