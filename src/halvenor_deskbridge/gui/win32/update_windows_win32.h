#pragma once
// The self-update's two small windows over the panel: the download window
// with its progress line and bar, and the updating notice shown until the
// panel ends for the installer.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "dialog_win32.h"
#include "gui/update_windows.h"

namespace hdb::gui::win32 {

class UpdateDialogs : public UpdateWindows {
  public:
    // `owner` gives the panel window and its scale when a window opens.
    UpdateDialogs(std::function<HWND()> owner, std::function<double()> scale);

    void open_download(const std::string& heading) override;
    void set_download_progress(double fraction, const std::string& label) override;
    void close_download() override;
    void show_updating() override;

    // The pictures of the two windows while they are open, else empty
    // (tests).
    platform::BgraImage render_download() const;
    platform::BgraImage render_updating() const;

  private:
    std::function<HWND()> owner_;
    std::function<double()> scale_;
    std::unique_ptr<Dialog> download_;
    std::unique_ptr<Dialog> updating_;
};

}  // namespace hdb::gui::win32
