#pragma once
// What the keyboard actions need to know of the work window's program.
#include <string>
#include <string_view>

namespace hdb::server {

// The stem of the work window's program; "" when there is no work window.
std::string work_program_stem();

}  // namespace hdb::server
