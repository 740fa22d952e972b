#include "stored_file.h"

#include "json/parse.h"
#include "platform/clock.h"

namespace hdb::settings {

namespace {

constexpr int kAttempts = 10;
constexpr double kRetryPause = 0.05;

}  // namespace

StoredFile read_stored(const std::string& path) {
    StoredFile file;
    for (int attempt = 1;; ++attempt) {
        platform::ReadResult read = platform::read_file(path);
        file.status = read.status;
        file.bytes = std::move(read.bytes);
        const bool settled = read.status != platform::ReadStatus::Transient;
        if (settled || attempt == kAttempts) {
            break;
        }
        platform::clock().sleep(kRetryPause);
    }
    if (file.status != platform::ReadStatus::Ok) {
        return file;
    }
    try {
        json::Value value = json::parse(file.bytes);
        if (value.is_object()) {
            file.object = std::move(value);
        }
    } catch (const json::ParseError&) {
        // Not valid JSON: the caller treats it as no settings.
    }
    return file;
}

}  // namespace hdb::settings
