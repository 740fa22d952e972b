#pragma once
// settings.json as it lies on disk, read the way loading, saving and the
// damage report need it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "settings/settings.h"

namespace hdb::settings {

enum class FileState {
    Missing,     // no file
    Usable,      // a settings object
    Damaged,     // read, but no settings object even after the repairs
    Unreadable,  // there, but its bytes could not be read
};

struct StoredFile {
    FileState state = FileState::Missing;
    std::string bytes;
    std::optional<json::Value> object;  // the top-level object when Usable
};

// What reading settings.json asks: its bytes (platform::read_file) and the
// moment of a look-up of its name (the real clock, as the file system's
// times come from it: a test's clock says nothing of them). Tests replace
// them to count the readings and to age the files they wrote.
struct ReadingServices {
    std::function<platform::ReadResult(const std::string& path)> read = platform::read_file;
    std::function<double()> now = [] { return platform::real_clock().wall(); };
};
ReadingServices& reading_services();

// Reads `path` (opened with full sharing), retrying briefly while another
// process holds it (a replace in progress, a virus scan).
platform::ReadResult read_settings_bytes(const std::string& path);

// A reading of settings.json with the look-up of its name made just before
// it, so that the next call can tell whether the file may have changed.
struct FileReading {
    std::optional<platform::ReadResult> read;  // nothing before the first reading
    // The look-up's stamp and its moment (reading_services().now); nothing when the
    // reading cannot be kept (no plain file at the name, a failed read).
    std::optional<platform::FileStamp> stamp;
    double stamped_at = 0;
};

// Brings `reading` up to date with the file at `path`: keeps it when a
// look-up of the name gives the same stamp as before it and the stamp's
// times are older than that earlier look-up by more than any file system's
// clock step, else reads the file as read_settings_bytes does (nothing at
// the name: that look-up alone). A link at the name gives no stamp, so what
// it leads to is read at every call. True when the reading's status or
// bytes are not those it held before (always at the first call).
bool refresh_reading(const std::string& path, FileReading& reading);

// The text that the bytes hold, as hand editing and disks leave it: a UTF-8
// byte-order mark dropped, UTF-16 with its mark turned into UTF-8, invalid
// sequences replaced by U+FFFD, NULs and white space at the end dropped.
std::string settings_text(std::string_view bytes);

// What a read of settings.json gave.
StoredFile stored_file(platform::ReadResult read);

// Both of the above.
StoredFile read_stored(const std::string& path);

// The record that loading makes of settings.json and the environment's
// variables (read at every call), with the file's state and bytes; the file
// as refresh_reading keeps it.
struct Loaded {
    Settings record;
    FileState state = FileState::Missing;
    std::string bytes;
};
Loaded load_current();

// The same with the file read anew whatever its look-up tells: for a change
// saved over what it holds.
Loaded load_anew();

}  // namespace hdb::settings
