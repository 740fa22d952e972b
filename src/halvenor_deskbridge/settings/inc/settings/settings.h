#pragma once
// The user's settings record, stored in settings.json of the data folder.
// It is the only channel between the panel and the servers: every check
// loads it afresh, and a change is load, set fields, save at once.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::settings {

// One allowed folder: `path` as the user entered it, `mode` "read" or "write".
struct FolderRule {
    std::string path;
    std::string mode = "read";
    bool operator==(const FolderRule&) const = default;
};

// The range a whole-number setting is held in; a value read from the file
// or asked for by the AI is clamped into it.
struct Bounds {
    int64_t min;
    int64_t max;
    constexpr int64_t clamp(int64_t value) const { return std::clamp(value, min, max); }
};

// The widest screen image given to the AI, in pixels.
inline constexpr Bounds kMaxWidthBounds{640, 3840};
// The AI client window's share of the work area's width, in per cent.
inline constexpr Bounds kAiWidthBounds{20, 50};
inline constexpr std::array<std::string_view, 2> kAiSides{"left", "right"};

// Whether a field is one of the safety settings, which their editor (the
// control panel's safety page) stores together in one write, or is changed
// on its own (by its action, the tray, the updater, a client's connection).
enum class Scope { Safety, Own };

// The record's fields in the order of the file, one row each: type, member
// (also its key in the file), default, scope, and the rule by which load
// takes the file's value (field_rules.h beside load.cpp). To add a setting,
// add its row here; the defaults, load, save and the safety settings' one
// write follow from it.
//
//   confirm_mode       what needs consent: a key of kConfirmModes
//   allowed_exes       lower-case program stems of the allowed applications
//   max_width          widest screen image given to the AI
//   ai_side            the AI client's side of the screen: kAiSides
//   last_update_check  seconds since the epoch
//   connected_ais      absent until the panel records a connection
//   update_publisher   the name on the code-signing certificate that an
//                      update installer must carry before it runs
//
// clang-format off
#define HDB_SETTINGS_FIELDS(X)                                                                   \
    X(std::string,              confirm_mode,      "risky",    Safety, OneOf(kConfirmModes))     \
    X(std::vector<std::string>, allowed_apps,      {},         Safety, Names(Case::AsGiven))     \
    X(std::vector<std::string>, allowed_exes,      {},         Own,    Names(Case::Lower))       \
    X(bool,                     limit_apps,        false,      Safety, FlagElseAnyAllowedApp())  \
    X(bool,                     full_access,       false,      Safety, Flag())                   \
    X(bool,                     limit_folders,     false,      Safety, Flag())                   \
    X(std::vector<FolderRule>,  folder_rules,      {},         Safety, FolderRules())            \
    X(int64_t,                  max_width,         1280,       Safety, Clamped(kMaxWidthBounds, Bools::AreNumbers)) \
    X(bool,                     side_by_side,      true,       Safety, Flag())                   \
    X(std::string,              ai_side,           "right",    Safety, OneOf(kAiSides))          \
    X(int64_t,                  ai_width_pct,      35,         Safety, Clamped(kAiWidthBounds))  \
    X(bool,                     keep_awake,        false,      Own,    Flag())                   \
    X(bool,                     admin_mode,        false,      Own,    Flag())                   \
    X(bool,                     away_mode,         false,      Safety, Flag())                   \
    X(std::string,              last_version,      "",         Own,    Text())                   \
    X(double,                   last_update_check, 0.0,        Own,    FiniteNumber())           \
    X(std::string,              pinned_notes,      "",         Safety, Notes())                  \
    X(std::optional<std::vector<std::string>>, connected_ais, std::nullopt, Own, TextsOfList()) \
    X(std::string,              active_ai,         "",         Own,    ClientKey())              \
    X(std::string,              update_publisher,  "Halvenor", Own,    NonBlankText())
// clang-format on

struct Settings {
#define HDB_SETTINGS_MEMBER(type, name, initial, scope, rule) type name = initial;
    HDB_SETTINGS_FIELDS(HDB_SETTINGS_MEMBER)
#undef HDB_SETTINGS_MEMBER

    // The declared defaults, with HDB_CONFIRM, HDB_ALLOWED_APPS and
    // HDB_MAX_WIDTH applied.
    static Settings defaults();
    // The defaults, then every key of settings.json that passes its rule.
    // Never fails: a missing, unreadable or invalid file gives the defaults.
    // The file is read again only when a look-up of its name shows that it
    // may have changed since the last reading; any change is seen at once.
    static Settings load();
    // Replaces settings.json with the whole record. Throws FileError.
    void save() const;
    // Loads the record (the file read anew), applies `change` and saves it
    // while holding the save lock, so that no other save lands between this
    // load and this save. Returns the saved record. Throws FileError; an
    // error of `change` leaves the file as it was.
    static Settings update(const std::function<void(Settings&)>& change);

    // Sets every safety setting (Scope::Safety) to `edited`'s; the others
    // stay as they are.
    void take_safety_settings(const Settings& edited);

    // The client key that may work now, or "".
    std::string working_ai() const;
    // Records that client `key` was connected or disconnected and moves
    // `active_ai` to match. Does not save.
    void set_connected(const std::string& key, bool on);

    bool operator==(const Settings&) const = default;
};

}  // namespace hdb::settings
