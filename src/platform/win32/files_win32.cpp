#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <utility>

#include "../files_common.h"
#include "os_utf16_win32.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "winui/handle.h"
#include "winui/owned.h"

namespace hdb::platform {
namespace {

// How long a replace waits for readers of the old file to let go. Readers
// hold it only for a moment, but several processes that read it often can
// keep it open for most of a second between them.
constexpr double kReplaceWaitSeconds = 5.0;
constexpr double kReplaceRetrySeconds = 0.002;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

winui::UniqueHandle open_file(const std::string& path, DWORD access, DWORD disposition,
                              DWORD flags = 0) {
    return winui::UniqueHandle(CreateFileW(wide_path(path).c_str(), access, kShareAll, nullptr,
                                           disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr));
}

bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Locks the byte of `file` at `at` for this handle alone, trying again
// until `timeout_seconds` have passed; false when it stayed held elsewhere
// or the file takes no locks.
bool lock_byte(HANDLE file, const OVERLAPPED& at, double timeout_seconds) {
    Clock& time = clock();
    const double deadline = time.monotonic() + timeout_seconds;
    for (;;) {
        OVERLAPPED place = at;
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &place)) {
            return true;
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION || time.monotonic() >= deadline) {
            return false;
        }
        time.sleep(kLockPollSeconds);
    }
}

std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide_path(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    return data;
}

// FILETIME counts 100 ns steps from 1601-01-01.
int64_t unix_ns(const FILETIME& time) {
    constexpr int64_t kEpochOffset = 116444736000000000;
    const auto ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                            time.dwLowDateTime);
    return (ticks - kEpochOffset) * 100;
}

}  // namespace

ReadResult read_file(const std::string& path) {
    winui::UniqueHandle file = open_file(path, GENERIC_READ, OPEN_EXISTING);
    if (!file.valid()) {
        switch (GetLastError()) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
                return {ReadStatus::NotFound, {}};
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                return {ReadStatus::Transient, {}};
            default:
                return {ReadStatus::Failed, {}};
        }
    }
    ReadResult result{ReadStatus::Ok, {}};
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            const DWORD error = GetLastError();
            const bool transient =
                error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION;
            return {transient ? ReadStatus::Transient : ReadStatus::Failed, {}};
        }
        if (got == 0) {
            return result;
        }
        result.bytes.append(buffer, got);
    }
}

StampResult file_stamp(const std::string& path) {
    // GetFileAttributesExW reports a reparse point itself, not what it
    // leads to, which read_file opens: such a name gives no stamp.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide_path(path).c_str(), GetFileExInfoStandard, &data)) {
        // As read_file, which opens the name, tells a missing file.
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return {missing ? StampStatus::NotFound : StampStatus::Unknown, {}};
    }
    constexpr DWORD kNotPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((data.dwFileAttributes & kNotPlain) != 0) {
        return {};
    }
    return {StampStatus::Taken,
            {0, 0, data.dwFileAttributes,
             (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
             unix_ns(data.ftLastWriteTime), unix_ns(data.ftCreationTime)}};
}

ReplacementFile::ReplacementFile(const std::string& destination) : destination_(destination) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporary_name_beside(destination, GetCurrentProcessId());
        // CREATE_NEW fails on a name that exists, and with the reparse point
        // opened as itself a link there is never followed either.
        winui::UniqueHandle file =
            open_file(name, GENERIC_WRITE, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
        if (file.valid()) {
            path_ = std::move(name);
            handle_ = reinterpret_cast<intptr_t>(file.release());
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return;
        }
    }
}

bool ReplacementFile::write(std::string_view bytes) {
    return is_open() && write_all(reinterpret_cast<HANDLE>(handle_), bytes);
}

bool ReplacementFile::commit() {
    if (!is_open()) {
        return false;
    }
    winui::UniqueHandle file(reinterpret_cast<HANDLE>(std::exchange(handle_, kNone)));
    if (!FlushFileBuffers(file.get())) {
        return false;
    }
    file.reset();
    // A reader holding the old file open makes the replace fail with access
    // denied (Wine always, Windows without POSIX rename semantics), so retry
    // while readers let go.
    const std::wstring from = wide_path(path_);
    const std::wstring to = wide_path(destination_);
    Clock& clock = real_clock();
    const double deadline = clock.monotonic() + kReplaceWaitSeconds;
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            committed_ = true;
            return true;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            clock.monotonic() >= deadline) {
            return false;
        }
        clock.sleep(kReplaceRetrySeconds);
    }
}

void ReplacementFile::close() {
    if (is_open()) {
        winui::UniqueHandle owned(reinterpret_cast<HANDLE>(std::exchange(handle_, kNone)));
    }
}

namespace {

// Appenders of one file take turns: a local file system puts each write of
// an append-only handle at the end atomically, but a network share (a
// redirected AppData) need not, and Wine does not, so two appenders could
// both write at the old end and one line would be lost. The turn is a lock
// on the last byte that a file could have, which no reader ever reads; one
// held past the wait (a stopped process) is not waited for longer.
class AppendTurn {
  public:
    explicit AppendTurn(HANDLE file) : file_(file), held_(lock_byte(file, place(), kWaitSeconds)) {}
    ~AppendTurn() {
        if (held_) {
            OVERLAPPED at = place();
            UnlockFileEx(file_, 0, 1, 0, &at);
        }
    }
    AppendTurn(const AppendTurn&) = delete;
    AppendTurn& operator=(const AppendTurn&) = delete;

  private:
    static constexpr double kWaitSeconds = 2.0;
    static OVERLAPPED place() {
        OVERLAPPED at{};
        at.Offset = 0xFFFFFFFF;
        at.OffsetHigh = 0x7FFFFFFF;
        return at;
    }

    HANDLE file_;
    bool held_;
};

// `path` opened for appending, never through a link at its name: the name
// is opened as itself (a reparse point is not followed), and a reparse point
// or a file with a second name found there is replaced by a new empty file,
// which is opened in turn. A folder, or a junction or folder link, does not
// open as a file at all.
winui::UniqueHandle open_own_for_append(const std::string& path) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the
        // end of the file. Reading too, which a byte-range lock needs.
        winui::UniqueHandle file = open_file(path, FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                                             OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
        if (!file.valid()) {
            return file;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file.get(), &info)) {
            return {};
        }
        constexpr DWORD kNotPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
        // No count at all (a file system that keeps none) is no second name.
        if ((info.dwFileAttributes & kNotPlain) == 0 && info.nNumberOfLinks <= 1) {
            return file;
        }
        file.reset();
        if (!replace_file(path, "")) {
            return {};
        }
    }
    return {};
}

}  // namespace

bool append_file(const std::string& path, std::string_view bytes) {
    winui::UniqueHandle file = open_own_for_append(path);
    if (!file.valid()) {
        return false;
    }
    const AppendTurn turn(file.get());
    DWORD written = 0;
    return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

bool write_file(const std::string& path, std::string_view bytes) {
    winui::UniqueHandle file = open_file(path, GENERIC_WRITE, CREATE_ALWAYS);
    return file.valid() && write_all(file.get(), bytes);
}

bool overwrite_file(const std::string& path, std::string_view bytes) {
    winui::UniqueHandle file = open_file(path, GENERIC_WRITE, CREATE_ALWAYS);
    return file.valid() && write_all(file.get(), bytes) && FlushFileBuffers(file.get());
}

bool copy_file(const std::string& from, const std::string& to) {
    return CopyFileW(wide_path(from).c_str(), wide_path(to).c_str(), FALSE) != 0;
}

bool remove_file(const std::string& path) {
    return DeleteFileW(wide_path(path).c_str()) != 0;
}

bool rename_file(const std::string& from, const std::string& to) {
    return MoveFileExW(wide_path(from).c_str(), wide_path(to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
           0;
}

bool file_exists(const std::string& path) {
    return attributes(path).has_value();
}

bool is_directory(const std::string& path) {
    const auto data = attributes(path);
    return data && (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<uint64_t> file_size(const std::string& path) {
    const auto data = attributes(path);
    if (!data || (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return (static_cast<uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
}

std::optional<int64_t> file_mtime_ns(const std::string& path) {
    const auto data = attributes(path);
    if (!data || (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return unix_ns(data->ftLastWriteTime);
}

bool create_directories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    if (is_directory(path)) {
        return true;
    }
    const size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos && cut > 0) {
        const std::string parent = path.substr(0, cut);
        const bool drive = parent.size() == 2 && parent[1] == ':';
        if (!drive) {
            create_directories(parent);  // a failure shows in the call below
        }
    }
    return CreateDirectoryW(wide_path(path).c_str(), nullptr) || is_directory(path);
}

std::vector<std::string> folder_entries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE first = FindFirstFileExW(wide_path(folder + "\\*").c_str(), FindExInfoBasic,
                                          &found, FindExSearchNameMatch, nullptr, 0);
    if (first == INVALID_HANDLE_VALUE) {
        return names;
    }
    const winui::Owned<HANDLE, FindClose> search(first);
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(winui::to_utf8(name));
        }
    } while (FindNextFileW(search.get(), &found));
    return names;
}

FileLock::FileLock(const std::string& path, double timeout_seconds) {
    // Never through a link at the lock's name: one that leads nowhere would
    // make a file where it leads.
    winui::UniqueHandle file = open_own_for_append(path + ".lock");
    if (!file.valid()) {
        return;
    }
    if (lock_byte(file.get(), OVERLAPPED{}, timeout_seconds)) {
        handle_ = reinterpret_cast<intptr_t>(file.release());
    }
}

FileLock::~FileLock() {
    if (locked()) {
        // Closing the handle releases the lock.
        winui::UniqueHandle owned(reinterpret_cast<HANDLE>(handle_));
    }
}

namespace {

// Full access for the file's owner and the system account only, nothing
// inherited from the folder.
class OwnerOnlySecurity {
  public:
    OwnerOnlySecurity() {
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FA;;;SY)",
                                                             SDDL_REVISION_1, &descriptor_, nullptr);
        attributes_.lpSecurityDescriptor = descriptor_;
    }
    ~OwnerOnlySecurity() {
        if (descriptor_ != nullptr) {
            LocalFree(descriptor_);
        }
    }
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;
    // Without a descriptor (an old system) the folder's own rules apply.
    SECURITY_ATTRIBUTES* get() { return descriptor_ != nullptr ? &attributes_ : nullptr; }

  private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

}  // namespace

std::optional<PrivateTempFile> PrivateTempFile::create(std::string_view prefix,
                                                       std::string_view suffix,
                                                       std::string_view bytes,
                                                       std::string& error) {
    const std::optional<std::string> folder = known_folder(Folder::Temp);
    const std::optional<std::string> name = private_temp_name(prefix, suffix);
    if (!folder || !name) {
        error = system_message(GetLastError());
        return std::nullopt;
    }
    std::string path = *folder + "\\" + *name;
    const std::wstring wide = wide_path(path);
    OwnerOnlySecurity security;
    {
        winui::UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, security.get(),
                                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            error = system_message(GetLastError());
            return std::nullopt;
        }
        if (!write_all(file.get(), bytes)) {
            error = system_message(GetLastError());
            file.reset();
            DeleteFileW(wide.c_str());
            return std::nullopt;
        }
    }
    // Held open for reading only, sharing reading only: the program we start
    // can read it, nobody can write, rename or delete it meanwhile.
    winui::UniqueHandle held(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held.valid()) {
        error = system_message(GetLastError());
        DeleteFileW(wide.c_str());
        return std::nullopt;
    }
    return PrivateTempFile(std::move(path), reinterpret_cast<intptr_t>(held.release()));
}

void PrivateTempFile::release() {
    if (handle_ != kNone) {
        winui::UniqueHandle owned(reinterpret_cast<HANDLE>(handle_));
        handle_ = kNone;
        owned.reset();
        DeleteFileW(wide_path(path_).c_str());
    }
}

}  // namespace hdb::platform

namespace hdb::platform {

FileWriter::FileWriter(const std::string& path) {
    winui::UniqueHandle file = open_file(path, GENERIC_WRITE, CREATE_ALWAYS);
    if (file.valid()) {
        handle_ = reinterpret_cast<intptr_t>(file.release());
    }
}

FileWriter::~FileWriter() {
    close();
}

bool FileWriter::write(std::string_view bytes) {
    return is_open() && write_all(reinterpret_cast<HANDLE>(handle_), bytes);
}

bool FileWriter::close() {
    if (!is_open()) {
        return false;
    }
    return CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kNone))) != 0;
}

HeldFile::HeldFile(const std::string& path) {
    winui::UniqueHandle file(CreateFileW(wide_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) {
        handle_ = reinterpret_cast<intptr_t>(file.release());
    }
}

HeldFile::~HeldFile() {
    if (held()) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
    }
}

}  // namespace hdb::platform
