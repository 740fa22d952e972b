#pragma once
// Package search, install and uninstall through winget (the Windows Package
// Manager command line), one job at a time on a background thread whose
// record the caller polls. winget is run by the path found on the search
// path, never by its bare name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::maintenance {

// A winget package identifier, matched against the whole text.
inline constexpr std::string_view kWingetId = "^[A-Za-z0-9][A-Za-z0-9.+_\\-]{1,100}$";
bool is_winget_id(std::string_view id);

// Where the command search finds winget, if it does.
std::optional<std::string> winget_path();
bool has_winget();

struct SearchRow {
    std::string name;
    std::string id;
    std::string version;
    bool operator==(const SearchRow&) const = default;
};

// The rows of the table winget prints for a search: columns found by the
// positions of the titles (whatever their language), rows whose identifier
// is not a package identifier left out, at most `limit`.
std::vector<SearchRow> parse_search(std::string_view out, size_t limit = 8);

// At most 8 packages of the winget source for the words. Throws ValueError
// for words that winget would read as an option (they begin with "-"),
// SystemError when winget cannot be run and TimeoutError after 60 seconds.
std::vector<SearchRow> search(const std::string& query);

// The last job, as a copy.
struct JobRecord {
    std::string kind;     // "install", or anything else for uninstall
    std::string kind_vi;  // "cài" or "gỡ"
    std::string id;
    double start = 0;  // seconds since the Unix epoch
    bool done = false;
    // When done:
    int rc = 0;  // exit code of the last winget run; -1 after a time-out or a failure to run
    std::string out;  // the output trimmed, its last 800 characters
    double end = 0;
};

// Starts an install (kind "install") or an uninstall of the package on a
// background thread. Throws StateError "Đang <kind_vi> <id>, chờ xong rồi
// làm tiếp." (the running job's) while a job runs.
void start_job(const std::string& kind, const std::string& package_id);

// Empty before the first job.
std::optional<JobRecord> job_status();

// The arguments of the winget runs, after the program (for tests).
std::vector<std::string> search_arguments(const std::string& query);
std::vector<std::string> install_arguments(const std::string& package_id, bool per_user);
std::vector<std::string> uninstall_arguments(const std::string& package_id);

// Whether a failed per-user install is worth a second run without the scope.
bool wants_scope_retry(int rc, std::string_view out);

}  // namespace hdb::maintenance
