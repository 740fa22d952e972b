#include "window_kind.h"

#include "layout/windows.h"
#include "text/trim.h"

namespace hdb::server {

std::string program_stem(std::string_view exe) {
    const size_t slash = exe.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? exe : exe.substr(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return text::to_lower(name);
}

std::string work_program_stem() {
    const auto window = layout::win_work_window();
    return window == 0 ? "" : program_stem(layout::win_exe(window));
}

}  // namespace hdb::server
