#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platform/directory.h"

namespace hdb::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

double seconds(const struct timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

std::optional<std::vector<DirectoryEntry>> list_directory(const std::string& path) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
    if (!dir) {
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string full = path + "/" + name;
        struct stat own {};
        if (::lstat(full.c_str(), &own) != 0) {
            continue;  // vanished meanwhile
        }
        DirectoryEntry item{name, S_ISLNK(own.st_mode), S_ISDIR(own.st_mode)};
        struct stat target {};
        if (item.is_link && ::stat(full.c_str(), &target) == 0) {
            item.is_folder = S_ISDIR(target.st_mode);
        }
        entries.push_back(std::move(item));
    }
    return entries;
}

std::optional<FileFacts> file_facts(const std::string& path) {
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.is_link = S_ISLNK(own.st_mode);
    facts.is_folder = S_ISDIR(own.st_mode);
    facts.size = S_ISREG(own.st_mode) ? static_cast<uint64_t>(own.st_size) : 0;
    facts.write_time = seconds(own.st_mtim);
    return facts;
}

bool remove_empty_folder(const std::string& path) {
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return false;
    }
    if (S_ISLNK(own.st_mode)) {
        return ::unlink(path.c_str()) == 0;
    }
    return S_ISDIR(own.st_mode) && ::rmdir(path.c_str()) == 0;
}

}  // namespace hdb::platform
