#include "files_common.h"

#include <atomic>

#include "platform/digest.h"
#include "platform/files.h"
#include "platform/random.h"

namespace hdb::platform {

std::string temporary_name_beside(const std::string& path, uint64_t process_id) {
    static std::atomic<uint64_t> counter{0};
    unsigned char noise[6] = {};
    secure_random(noise, sizeof noise);  // the pid and counter already make it unique
    return path + ".tmp-" + std::to_string(process_id) + "-" + std::to_string(++counter) + "-" +
           to_hex(std::string_view(reinterpret_cast<const char*>(noise), sizeof noise));
}

TemporaryFile::~TemporaryFile() {
    if (!kept_) {
        remove_file(path_);
    }
}

}  // namespace hdb::platform
