#pragma once
// settings.json as it lies on disk, read the way both loading and saving
// need it.
#include <optional>
#include <string>

#include "json/value.h"
#include "platform/files.h"

namespace hdb::settings {

struct StoredFile {
    platform::ReadStatus status = platform::ReadStatus::Failed;
    std::string bytes;
    // The top-level object; absent when the file is missing, unreadable,
    // not valid JSON or not an object.
    std::optional<json::Value> object;
};

// Reads `path` (opened with full sharing), retrying briefly while another
// process holds it (a replace in progress, a virus scan).
platform::ReadResult read_settings_bytes(const std::string& path);

// The top-level object of the text, or nothing when it is not valid JSON
// or not an object.
std::optional<json::Value> settings_object(const std::string& bytes);

// Both of the above.
StoredFile read_stored(const std::string& path);

}  // namespace hdb::settings
