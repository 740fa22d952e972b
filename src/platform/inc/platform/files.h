#pragma once
// File operations with the guarantees the program's record files need.
// Paths are UTF-8; on Windows they are converted to UTF-16 and long paths are
// allowed. Nothing here throws: failures come back as values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hdb::platform {

enum class ReadStatus { Ok, NotFound, Transient, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
};

// Reads a whole file, opened with full sharing (read, write, delete) so that
// another process replacing it does not fail us. A sharing violation or lock
// conflict reports Transient; callers retry briefly.
ReadResult read_file(const std::string& path);

// What one look-up of a name tells of the plain file there, without opening
// it or following a link at the name (lstat(2); GetFileAttributesExW). A
// write, a resize or a replacement changes it, as far as the file system's
// clock can tell: two writes within one of its steps (2 s on FAT) can leave
// the same times, so equal stamps mean an unchanged file only when its times
// are older than the moment of the earlier look-up by more than that step.
struct FileStamp {
    uint64_t device = 0;  // natively st_dev and st_ino; 0 on Windows
    uint64_t node = 0;
    uint32_t kind = 0;  // natively st_mode; on Windows the attributes
    uint64_t size = 0;
    // Nanoseconds since the Unix epoch: the last write (st_mtim,
    // ftLastWriteTime); natively the last change of the file's record
    // (st_ctim, which every write, rename and change of rights sets and
    // nobody can set back), on Windows its creation (ftCreationTime).
    int64_t written_ns = 0;
    int64_t changed_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

enum class StampStatus {
    Taken,     // a plain file
    NotFound,  // nothing at the name: what read_file reports as NotFound
    Unknown,   // a link, a reparse point, a folder, a device or a failed look-up
};

struct StampResult {
    StampStatus status = StampStatus::Unknown;
    FileStamp stamp;  // when Taken
};

StampResult file_stamp(const std::string& path);

// Writes bytes through a ReplacementFile: a new file beside `path`, moved
// over it once complete.
bool replace_file(const std::string& path, std::string_view bytes);

// Appends `bytes` with one write in append mode (FILE_APPEND_DATA /
// O_APPEND), creating the file when missing, so that records of two processes
// never overwrite each other. Never through a link at its name: a symbolic
// link to a file, a reparse point that opens as a file, or a file with a
// second name is replaced by a new empty file first (as replace_file does),
// so that what it leads to keeps its bytes. A folder at the name, or on
// Windows a junction or folder link, cannot be opened as a file: the append
// fails and nothing is written through it.
bool append_file(const std::string& path, std::string_view bytes);

// Writes a small file directly (create or truncate), through whatever link is
// at the name: for files of tests and tools, never for the data folder's
// (use replace_file).
bool write_file(const std::string& path, std::string_view bytes);

// Rewrites a file in place (created when missing, else truncated, so that it
// stays the same file with its links and access rights) and flushes it to
// disk before returning. For files of other programs, edited where they lie.
bool overwrite_file(const std::string& path, std::string_view bytes);

// Copies a file's bytes over `to` (replacing it) and gives the copy the
// original's modification and access times (CopyFileW on Windows).
bool copy_file(const std::string& from, const std::string& to);

bool remove_file(const std::string& path);
bool rename_file(const std::string& from, const std::string& to);  // replaces `to`
bool file_exists(const std::string& path);
bool is_directory(const std::string& path);
std::optional<uint64_t> file_size(const std::string& path);
// Last modification time of a file in nanoseconds since the Unix epoch.
std::optional<int64_t> file_mtime_ns(const std::string& path);
// Creates the folder and its missing parents.
bool create_directories(const std::string& path);
// The names of the folder's entries (files and folders, without "." and
// ".."), in no particular order; empty when it cannot be listed.
std::vector<std::string> folder_entries(const std::string& folder);

// A file of ours in the temporary folder that a program we start reads: a
// new name (`prefix`, random hex, `suffix`), created exclusively, readable
// and writable by the current user only, and held open while it lives so
// that no other process can change, replace or delete it (on Windows the
// open handle shares reading only). Removed when the owner goes.
class PrivateTempFile {
  public:
    // Writes `bytes`; nothing, with the system's message in `error`, when
    // the file could not be made.
    static std::optional<PrivateTempFile> create(std::string_view prefix, std::string_view suffix,
                                                 std::string_view bytes, std::string& error);
    PrivateTempFile(PrivateTempFile&& other) noexcept;
    PrivateTempFile& operator=(PrivateTempFile&& other) noexcept;
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;
    ~PrivateTempFile();
    const std::string& path() const { return path_; }

  private:
    PrivateTempFile(std::string path, intptr_t handle) : path_(std::move(path)), handle_(handle) {}
    void release();
    static constexpr intptr_t kNone = -1;
    std::string path_;
    intptr_t handle_ = kNone;
};

// A new file beside `destination` that takes its place once complete. Its
// name is the destination's with ".tmp-" and random digits appended, so that
// nobody can plant anything there beforehand, and it is created exclusively:
// never through a file or a link that already has the name (O_EXCL and
// O_NOFOLLOW; CREATE_NEW without following a reparse point). `commit`
// flushes it to disk and moves it over the destination in one step, which
// replaces the name: a link at the destination is replaced, what it points
// to is never written (rename(2); MoveFileExW with replace and write-through,
// tried again for a second while a reader holds the old file). The file is
// removed when the owner goes without a successful commit.
class ReplacementFile {
  public:
    explicit ReplacementFile(const std::string& destination);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    bool is_open() const { return handle_ != kNone; }
    bool write(std::string_view bytes);
    // False, with the destination as it was, when any step failed.
    bool commit();

  private:
    void close();
    static constexpr intptr_t kNone = -1;
    std::string destination_;
    std::string path_;
    intptr_t handle_ = kNone;
    bool committed_ = false;
};

// A file written piece by piece: created or truncated when opened, closed
// by the destructor (or by `close`, which tells whether everything reached
// the file).
class FileWriter {
  public:
    explicit FileWriter(const std::string& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    bool is_open() const { return handle_ != kNone; }
    bool write(std::string_view bytes);
    bool close();

  private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

// An existing file held open for reading while the owner lives, so that no
// other process can change, replace or delete what was checked before it is
// used (on Windows the handle shares reading only; elsewhere the file is
// only kept open).
class HeldFile {
  public:
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return handle_ != kNone; }

  private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

// A cross-process lock named by a lock file (`path` + ".lock"): LockFileEx on
// Windows, flock(2) on Linux. Blocks up to `timeout_seconds`; `locked()` tells
// whether it was taken. Released by the destructor.
class FileLock {
  public:
    FileLock(const std::string& path, double timeout_seconds);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool locked() const { return handle_ != kNone; }

  private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

}  // namespace hdb::platform
