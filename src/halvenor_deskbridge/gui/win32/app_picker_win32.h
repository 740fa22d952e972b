#pragma once
// The allowed-applications card on screen: the two buttons and the search
// entry, the scrolling list of applications with their avatars and check
// boxes, the info line and the show-all toggle.
#include "card_window_win32.h"
#include "gui/app_picker.h"
#include "search_entry_win32.h"

namespace hdb::gui::win32 {

class AppPickerWindow : public CardWindow {
  public:
    AppPickerWindow(HWND parent, double scale, AppPicker& picker);
    ~AppPickerWindow() override;

    HWND search_entry() const { return search_.handle(); }

  protected:
    int build(Scene& card, Scene& list, ListPart& part, int width) override;
    void pressed(const std::string& key) override;
    void child_command(WPARAM w, LPARAM l) override;
    HWND child_of(const std::string& name) const override;

  private:
    AppPicker& picker_;
    SearchEntry search_;
};

}  // namespace hdb::gui::win32
