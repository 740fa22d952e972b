#pragma once
// What an action handler gives back (texts and images, in order) and how it
// refuses: a ToolError whose Vietnamese text the AI reads.
#include <string>
#include <vector>

#include "mcp/result.h"

namespace hdb::server {

using mcp::Content;
using mcp::ToolError;
using Result = std::vector<Content>;

inline Result text_result(std::string text) {
    return {Content::text_item(std::move(text))};
}

}  // namespace hdb::server
