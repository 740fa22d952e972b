// Owners and modes of files from lstat(2).
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_access.h"

namespace hdb::platform {

bool is_own_plain_file(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid() && info.st_nlink == 1;
}

bool writable_by_non_admins(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 || info.st_uid != 0 ||
           (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace hdb::platform
