#pragma once
// Folder listings and file facts that tell links apart from what they point
// to, for code that walks folders and must never follow a link out of them
// (symbolic links, and on Windows junctions and every other reparse point).
// Paths are UTF-8. Nothing here throws.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hdb::platform {

struct DirectoryEntry {
    std::string name;
    // A link: a symbolic link, or on Windows any reparse point (junctions,
    // mount points, cloud placeholders).
    bool is_link = false;
    // A folder, or a link that leads to a folder.
    bool is_folder = false;
};

// The entries directly inside `path`, in the order the system lists them,
// without "." and "..". Nothing when the folder cannot be listed.
std::optional<std::vector<DirectoryEntry>> list_directory(const std::string& path);

// What the path itself is, links not followed.
struct FileFacts {
    bool is_link = false;
    bool is_folder = false;
    uint64_t size = 0;       // logical length of a file; 0 for folders and links
    double write_time = 0;   // last modification, seconds since the Unix epoch
};

std::optional<FileFacts> file_facts(const std::string& path);

// Removes an empty folder; a link to a folder is removed as a link, and what
// it leads to is left alone. False when the folder still holds entries or
// cannot be removed.
bool remove_empty_folder(const std::string& path);

}  // namespace hdb::platform
