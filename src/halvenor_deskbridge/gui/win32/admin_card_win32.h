#pragma once
// The administrator-mode card on screen: title, description, the status
// line and the one button.
#include "card_window_win32.h"
#include "gui/admin_card.h"

namespace hdb::gui::win32 {

class AdminCardWindow : public CardWindow {
  public:
    AdminCardWindow(HWND parent, double scale, AdminCard& card);
    ~AdminCardWindow() override;

  protected:
    int build(Scene& card, Scene& list, ListPart& part, int width) override;
    void pressed(const std::string& key) override;

  private:
    AdminCard& card_;
};

}  // namespace hdb::gui::win32
