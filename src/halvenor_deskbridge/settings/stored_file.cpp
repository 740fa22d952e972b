#include "stored_file.h"

#include "json/parse.h"
#include "platform/clock.h"

namespace hdb::settings {

namespace {

constexpr int kAttempts = 10;
constexpr double kRetryPause = 0.05;

}  // namespace

platform::ReadResult read_settings_bytes(const std::string& path) {
    for (int attempt = 1;; ++attempt) {
        platform::ReadResult read = platform::read_file(path);
        if (read.status != platform::ReadStatus::Transient || attempt == kAttempts) {
            return read;
        }
        platform::clock().sleep(kRetryPause);
    }
}

std::optional<json::Value> settings_object(const std::string& bytes) {
    try {
        json::Value value = json::parse(bytes);
        if (value.is_object()) {
            return value;
        }
    } catch (const json::ParseError&) {
        // Not valid JSON: no settings.
    }
    return std::nullopt;
}

StoredFile read_stored(const std::string& path) {
    platform::ReadResult read = read_settings_bytes(path);
    StoredFile file{read.status, std::move(read.bytes), std::nullopt};
    if (file.status == platform::ReadStatus::Ok) {
        file.object = settings_object(file.bytes);
    }
    return file;
}

}  // namespace hdb::settings
