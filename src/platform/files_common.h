#pragma once
// Parts of the file back-ends that do not depend on the platform.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hdb::platform {

// A name beside `path` that no other process or call uses at the same time:
// the process id, a counter of this process and random bytes.
std::string temporary_name_beside(const std::string& path, uint64_t process_id);

// "<prefix><32 random hex digits><suffix>": a name for a new private
// temporary file; nothing when the system generator failed.
std::optional<std::string> private_temp_name(std::string_view prefix, std::string_view suffix);

// A temporary file that is removed when it goes out of scope, unless kept.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

// How long a FileLock waits between two attempts.
inline constexpr double kLockPollSeconds = 0.01;

}  // namespace hdb::platform
