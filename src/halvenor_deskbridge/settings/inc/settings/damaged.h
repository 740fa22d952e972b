#pragma once
// settings.json when it exists but cannot be used: its bytes cannot be read,
// or they hold no settings object even after the usual repairs. The user's
// safety choices are then unknown, so the server refuses to act until the
// file is fixed or removed, and no save writes over it.
#include <optional>
#include <string>

#include "settings/settings.h"

namespace hdb::settings {

struct DamagedFile {
    std::string file;         // the settings file
    std::string kept_copy;    // a copy of its bytes, "" when none could be made
    bool unreadable = false;  // its bytes could not be read at all
    bool operator==(const DamagedFile&) const = default;
};

// Reads settings.json as Settings::load does. When it is damaged, a
// copy of its bytes is kept under a name of its own in the data folder (once
// for the same bytes; the newest few copies stay) and the damage is reported.
std::optional<DamagedFile> damaged_settings();

// The record and the damage report from one reading of settings.json, for a
// report that shows both as they were at one moment.
struct SettingsReading {
    Settings record;
    std::optional<DamagedFile> damage;
};
SettingsReading read_settings();

// The refusal that names the file, its copy and the way out (Vietnamese).
std::string damaged_text(const DamagedFile& damage);

}  // namespace hdb::settings
