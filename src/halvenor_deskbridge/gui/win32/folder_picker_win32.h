#pragma once
// The folder card on screen: the buttons, one line per drive or folder with
// its check box, its "Chỉ xem" / "Xem và sửa" selector and, for folders,
// its remove button, and the info line.
#include "card_window_win32.h"
#include "gui/folder_picker.h"

namespace hdb::gui::win32 {

class FolderPickerWindow : public CardWindow {
  public:
    FolderPickerWindow(HWND parent, double scale, FolderPicker& picker);
    ~FolderPickerWindow() override;

  protected:
    int build(Scene& card, Scene& list, ListPart& part, int width) override;
    void pressed(const std::string& key) override;

  private:
    FolderPicker& picker_;
};

// The system's folder dialog over `owner`: the chosen folder, "" when
// cancelled.
std::string choose_folder(HWND owner, const std::string& title);
// The folder card's dialog ("Chọn thư mục Claude được vào") over `owner`.
FolderPicker::ChooseFolder folder_card_dialog(HWND owner);

}  // namespace hdb::gui::win32
