#pragma once
// The user's settings record, stored in settings.json of the data folder.
// It is the only channel between the panel and the servers: every check
// loads it afresh, and a change is load, set fields, save at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hdb::settings {

// One allowed folder: `path` as the user entered it, `mode` "read" or "write".
struct FolderRule {
    std::string path;
    std::string mode = "read";
    bool operator==(const FolderRule&) const = default;
};

struct Settings {
    std::string confirm_mode = "risky";  // "none", "risky" or "all"
    std::vector<std::string> allowed_apps;
    std::vector<std::string> allowed_exes;  // lower-case executable stems
    bool limit_apps = false;
    bool full_access = false;
    bool limit_folders = false;
    std::vector<FolderRule> folder_rules;
    int64_t max_width = 1280;  // widest screen image given to the AI
    bool side_by_side = true;
    std::string ai_side = "right";  // "left" or "right"
    int64_t ai_width_pct = 35;      // 20..50
    bool keep_awake = false;
    bool admin_mode = false;
    bool away_mode = false;
    std::string last_version;
    double last_update_check = 0.0;  // seconds since the epoch
    std::string pinned_notes;
    // Absent until the panel records a connection for the first time.
    std::optional<std::vector<std::string>> connected_ais;
    std::string active_ai;
    // The name on the code-signing certificate that an update installer must
    // carry before it runs.
    std::string update_publisher = "Halvenor";

    // The declared defaults, with HDB_CONFIRM, HDB_ALLOWED_APPS and
    // HDB_MAX_WIDTH applied.
    static Settings defaults();
    // The defaults, then every key of settings.json that passes its rule.
    // Never fails: a missing, unreadable or invalid file gives the defaults.
    static Settings load();
    // Replaces settings.json with the whole record. Throws FileError.
    void save() const;
    // Loads the record, applies `change` and saves it while holding the save
    // lock, so that no other save lands between this load and this save.
    // Returns the saved record. Throws FileError; an error of `change`
    // leaves the file as it was.
    static Settings update(const std::function<void(Settings&)>& change);

    // The client key that may work now, or "".
    std::string working_ai() const;
    // Records that client `key` was connected or disconnected and moves
    // `active_ai` to match. Does not save.
    void set_connected(const std::string& key, bool on);

    bool operator==(const Settings&) const = default;
};

}  // namespace hdb::settings
