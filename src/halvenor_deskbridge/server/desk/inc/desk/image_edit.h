#pragma once
// The image_edit action: the AI names a picture on this computer and a list
// of edit steps; the handler checks the request, the places and the folder
// rules, asks when it overwrites a file, and writes the edited copy.
#include <string>

#include "core/action.h"
#include "core/result.h"
#include "json/value.h"

namespace hdb::server {

// Most steps one call may ask for.
inline constexpr size_t kMaxImageSteps = 30;

// Raises ToolError for every refusal; the result is the saved file's text,
// after the preview picture when `preview` is set.
Result image_edit(const std::string& file, const json::Array& ops, const std::string& out,
                  int64_t quality, bool preview);

namespace actions {
const Action& image_edit();
}  // namespace actions

}  // namespace hdb::server
