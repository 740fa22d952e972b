#include "window_kind.h"

#include "apps/rules.h"
#include "layout/windows.h"
#include "text/trim.h"

namespace hdb::server {

std::string work_program_stem() {
    const auto window = layout::win_work_window();
    return window == 0 ? "" : apps::path_stem(layout::win_exe(window));
}

}  // namespace hdb::server
