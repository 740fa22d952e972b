#include "core/action_log.h"

#include "json/write.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "settings/home.h"

namespace hdb::server {

std::string local_time_text(double epoch_seconds) {
    return platform::local_time_text(epoch_seconds, "%Y-%m-%dT%H:%M:%S");
}

std::string log_line(const std::string& action, const std::vector<LogDetail>& details) {
    json::Object record;
    record.set("time", local_time_text(platform::clock().wall()));
    record.set("action", action);
    for (const auto& [key, value] : details) {
        record.set(key, value);
    }
    return json::write_line(json::Value(std::move(record))) + "\r\n";
}

void log_action(const std::string& action, const std::vector<LogDetail>& details) {
    const std::string& file = settings::log_file();
    if (!platform::append_file(file, log_line(action, details))) {
        return;
    }
    auto size = platform::file_size(file);
    if (size && *size > kLogMaxBytes) {
        // A failure (the file held open elsewhere) is retried by the next record.
        platform::rename_file(file, file + ".1");
    }
}

}  // namespace hdb::server
