#pragma once
// The update's windows as the panel's view shows them.
#include <string>

namespace hdb::gui {

// The two small windows of the update, over the panel.
class UpdateWindows {
  public:
    virtual ~UpdateWindows() = default;
    // The download window with its heading, progress "0%" and an empty bar.
    virtual void open_download(const std::string& heading) = 0;
    // No effect once the window is closed.
    virtual void set_download_progress(double fraction, const std::string& label) = 0;
    // No effect when it is closed already.
    virtual void close_download() = 0;
    // "Đang cập nhật..." until the panel ends; a failure to show it is
    // ignored.
    virtual void show_updating() = 0;
};

}  // namespace hdb::gui
