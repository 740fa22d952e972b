#pragma once
// The folder limits on input and screen reading: while the user limits the
// AI to some folders, input that names or changes files outside the
// changeable folders, and reading a window that shows a folder outside
// every rule, are refused.
#include <optional>
#include <string>

#include "gate/chords.h"
#include "gate/input_policy.h"
#include "mcp/result.h"
#include "platform/geometry.h"
#include "settings/settings.h"

namespace hdb::server {

extern const ChordTable kWriteKeys;    // change files
extern const ChordTable kLeaveKeys;    // leave or close the window
extern const ChordTable kSaveInPlace;  // save shortcuts
extern const ChordTable kSaveAccel;    // save through the File menu's access keys

// Raises ToolError when the input would act on a folder it may not.
void check_folders(const Input& input = {});

// Raises ToolError when the work window shows a folder outside every rule.
void check_reading();

// Logs the folder refusal `msg` and returns the error to raise, which also
// lists the allowed folders of `s`.
mcp::ToolError folder_block(const std::string& msg, const settings::Settings& s);

// The matching key of the thing clicked: `label`, or the name under the point.
std::string save_target_name(const std::string& label, std::optional<platform::Point> point);

// Whether the chord or the thing clicked saves the open document in place.
bool is_inplace_save(const Chord& combo, const std::string& label,
                     std::optional<platform::Point> point);

// Whether a clicked name is a file-changing command (cut, paste, delete, ...).
bool is_write_command(const std::string& name);

}  // namespace hdb::server
