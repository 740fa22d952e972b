#include "update_windows_win32.h"

#include <algorithm>

#include "gui/theme.h"

namespace hdb::gui::win32 {

namespace {

constexpr int kWidth = 420;
constexpr int kDownloadHeight = 150;
constexpr int kUpdatingHeight = 110;
constexpr int kBarWidth = 320;
constexpr int kBarHeight = 8;
constexpr const char* kProgressLabel = "update_progress";
constexpr const char* kBarFill = "update_bar";

// Places a line of text centred across the window with its top at `top`.
void centre(Scene& s, Widget& w, int top) {
    const SIZE extent = s.measure(w);
    const int left = std::max(0, (s.px(kWidth) - static_cast<int>(extent.cx)) / 2);
    w.box = platform::Rect{left, top, left + extent.cx, top + extent.cy};
}

// A line of text centred across the window, `top` pixels down; returns its
// bottom.
int centred_line(Scene& s, const std::string& name, const std::string& text, int size, bool bold,
                 Colour colour, int top) {
    Widget w;
    w.name = name;
    w.look.text = text;
    w.look.text_colour = colour;
    w.font = size;
    w.bold = bold;
    centre(s, w, top);
    s.add(w);
    return w.box.bottom;
}

platform::BgraImage picture(const std::unique_ptr<Dialog>& dialog) {
    if (!dialog || !dialog->open()) {
        return {};
    }
    RECT client{};
    GetClientRect(dialog->handle(), &client);
    return render_scene(dialog->scene(), client, colour_ref(kBg), 0);
}

void keep_on_top(const Dialog& dialog) {
    SetWindowPos(dialog.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

UpdateDialogs::UpdateDialogs(std::function<HWND()> owner, std::function<double()> scale)
    : owner_(std::move(owner)), scale_(std::move(scale)) {}

void UpdateDialogs::open_download(const std::string& heading) {
    // Closing it through its frame only hides the progress; the download goes on.
    download_ = std::make_unique<Dialog>(owner_(), scale_(), kWidth, kDownloadHeight,
                                         [](const std::string&) {});
    Scene& s = download_->scene();
    const int below_heading = centred_line(s, "update_heading", heading, 14, true, kText, s.px(22));
    const int below_label =
        centred_line(s, kProgressLabel, "0%", 13, false, kMuted, below_heading + s.px(6));
    Widget track;
    track.kind = Widget::Kind::Box;
    track.name = "update_track";
    track.radius = kBarHeight / 2;
    track.look.fill = kBorder;
    const int left = s.px((kWidth - kBarWidth) / 2.0);
    const int top = below_label + s.px(12);
    track.box = platform::Rect{left, top, left + s.px(kBarWidth), top + s.px(kBarHeight)};
    s.add(track);
    Widget fill = track;
    fill.name = kBarFill;
    fill.look.fill = kBlue;
    fill.box.right = fill.box.left;
    fill.visible = false;
    s.add(fill);
    keep_on_top(*download_);
    download_->show();
}

void UpdateDialogs::set_download_progress(double fraction, const std::string& label) {
    if (!download_ || !download_->open()) {
        return;
    }
    Scene& s = download_->scene();
    Widget* text = s.find(kProgressLabel);
    Widget* fill = s.find(kBarFill);
    const Widget* track = s.find("update_track");
    if (text == nullptr || fill == nullptr || track == nullptr) {
        return;
    }
    text->look.text = label;
    centre(s, *text, text->box.top);
    const double part = std::clamp(fraction, 0.0, 1.0);
    fill->box.right =
        fill->box.left + static_cast<int>((track->box.right - track->box.left) * part);
    fill->visible = fill->box.right > fill->box.left;
    InvalidateRect(download_->handle(), nullptr, FALSE);
}

void UpdateDialogs::close_download() {
    download_.reset();  // closes it when it is still open
}

void UpdateDialogs::show_updating() {
    const HWND owner = owner_();
    updating_ = std::make_unique<Dialog>(owner, scale_(), kWidth, kUpdatingHeight,
                                         [](const std::string&) {});
    Scene& s = updating_->scene();
    const int below =
        centred_line(s, "updating_title", "Đang cập nhật...", 14, true, kText, s.px(24));
    centred_line(s, "updating_note", "Halvenor Deskbridge sẽ tự mở lại sau khoảng 30 giây.", 12,
                 false, kMuted, below + s.px(4));
    keep_on_top(*updating_);
    updating_->show();
}

platform::BgraImage UpdateDialogs::render_download() const {
    return picture(download_);
}

platform::BgraImage UpdateDialogs::render_updating() const {
    return picture(updating_);
}

}  // namespace hdb::gui::win32
