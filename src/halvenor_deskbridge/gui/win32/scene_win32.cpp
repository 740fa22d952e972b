// Painting the widgets: shapes and pictures with GDI+, text with GDI.
#include <algorithm>
using std::max;
using std::min;
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "scene_win32.h"
#include "winui/utf16.h"

namespace hdb::gui::win32 {

namespace {

Gdiplus::Color gdip(Colour c) {
    return Gdiplus::Color(255, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

void rounded_path(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, float radius) {
    const float d = std::min({radius * 2, r.Width, r.Height});
    if (d <= 0.5f) {
        path.AddRectangle(r);
        return;
    }
    path.AddArc(r.X, r.Y, d, d, 180, 90);
    path.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    path.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    path.CloseFigure();
}

// A ring in the theme's colour just outside the widget (gold on the dark
// sidebar), following its rounded corners.
void draw_focus_mark(Gdiplus::Graphics& g, const Widget& w, int scroll, const Scene& scene) {
    const float gap = static_cast<float>(scene.px(3));
    const float pen_width = static_cast<float>(scene.px(2));
    const platform::Rect& b = w.box;
    const Gdiplus::RectF r(static_cast<float>(b.left) - gap,
                           static_cast<float>(b.top - scroll) - gap,
                           static_cast<float>(b.right - b.left) + 2 * gap,
                           static_cast<float>(b.bottom - b.top) + 2 * gap);
    Gdiplus::GraphicsPath path;
    rounded_path(path, r, static_cast<float>(scene.px(w.radius)) + gap);
    Gdiplus::Pen pen(gdip(w.fixed ? kGold : kBlue), pen_width);
    g.DrawPath(&pen, &path);
}

void delete_picture(void* picture) {
    delete static_cast<Gdiplus::Bitmap*>(picture);
}

UINT text_format(const Widget& w) {
    UINT format = DT_NOPREFIX | DT_EXPANDTABS;
    if (w.kind == Widget::Kind::Button) {
        format |= DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (w.centred ? DT_CENTER : DT_LEFT);
    } else {
        format |= DT_WORDBREAK;  // at the widget's width, which layout made its wrap width
    }
    return format;
}

}  // namespace

platform::BgraImage render_scene(Scene& scene, const RECT& client, COLORREF background, int scroll,
                                 const std::function<void(HDC)>& over, const Widget* focused) {
    return paint_to_image(client.right - client.left, client.bottom - client.top, [&](HDC dc) {
        scene.paint(dc, client, background, scroll, nullptr, focused);
        if (over) {
            over(dc);
        }
    });
}

platform::BgraImage paint_to_image(int width, int height, const std::function<void(HDC)>& paint) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const BITMAPINFO info = bgra_bitmap_info(width, height);
    void* bits = nullptr;
    const winui::OwnedDc dc(CreateCompatibleDC(nullptr));
    const winui::OwnedBitmap bitmap(
        CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap.get() == nullptr || bits == nullptr) {
        return {};
    }
    {
        const winui::Selection selected(dc.get(), bitmap.get());
        paint(dc.get());
    }
    platform::BgraImage image;
    image.width = width;
    image.height = height;
    const auto* pixels = static_cast<const uint8_t*>(bits);
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    return image;
}

COLORREF colour_ref(Colour c) {
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

BITMAPINFO bgra_bitmap_info(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

GdiPlus::GdiPlus() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
}

GdiPlus::~GdiPlus() {
    if (token_ != 0) {
        Gdiplus::GdiplusShutdown(token_);
    }
}

HFONT Fonts::get(int size, bool bold, bool mono) {
    const int key = size * 4 + (bold ? 1 : 0) + (mono ? 2 : 0);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) {
        return found->second.get();
    }
    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>(size * scale_ + 0.5);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    const std::wstring family = winui::to_wide(std::string(mono ? kMono : kFont));
    wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    return fonts_.emplace(key, winui::OwnedFont(CreateFontIndirectW(&lf))).first->second.get();
}

Scene::Scene(double scale)
    : scale_(scale), fonts_(scale), measure_dc_(CreateCompatibleDC(nullptr)) {}

Widget& Scene::add(Widget widget) {
    widgets_.push_back(std::move(widget));
    return widgets_.back();
}

void Scene::add(const WidgetList& list) {
    widgets_.insert(widgets_.end(), list.all().begin(), list.all().end());
}

Widget* Scene::find(const std::string& name) {
    for (auto& w : widgets_) {
        if (w.name == name) {
            return &w;
        }
    }
    return nullptr;
}

SIZE Scene::measure(const Widget& w, const std::string& text) {
    const winui::Selection font(measure_dc_.get(), fonts_.get(w.font, w.bold, w.mono));
    const std::wstring t = winui::to_wide(text.empty() ? " " : text);
    RECT r{0, 0, w.wrap > 0 ? px(w.wrap) : 100000, 0};
    DrawTextW(measure_dc_.get(), t.c_str(), static_cast<int>(t.size()), &r,
              (text_format(w) & ~(DT_VCENTER | DT_CENTER)) | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void Scene::paint(HDC dc, const RECT& client, COLORREF background, int scroll,
                  const Widget* hovered, const Widget* focused) {
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    winui::paint_buffered(dc, {0, 0, width, height}, [&](HDC memory) {
        {
            const winui::OwnedBrush back(CreateSolidBrush(background));
            FillRect(memory, &client, back.get());
        }
        {
            Gdiplus::Graphics g(memory);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
            SetBkMode(memory, TRANSPARENT);
            for (const auto& w : widgets_) {
                if (!shows(w)) {
                    continue;
                }
                RECT box = to_rect(w.box);
                if (!w.fixed) {
                    OffsetRect(&box, 0, -scroll);
                }
                if (box.bottom < 0 || box.top > height) {
                    continue;
                }
                const Gdiplus::RectF r(static_cast<float>(box.left), static_cast<float>(box.top),
                                       static_cast<float>(box.right - box.left),
                                       static_cast<float>(box.bottom - box.top));
                if (w.kind == Widget::Kind::Picture) {
                    auto found = pictures_.find(w.picture);
                    if (found == pictures_.end()) {
                        auto* bitmap_file = new Gdiplus::Bitmap(winui::to_wide(w.picture).c_str());
                        found = pictures_
                                    .emplace(w.picture, std::unique_ptr<void, void (*)(void*)>(
                                                            bitmap_file, delete_picture))
                                    .first;
                    }
                    auto* picture = static_cast<Gdiplus::Bitmap*>(found->second.get());
                    if (picture->GetLastStatus() == Gdiplus::Ok) {
                        g.DrawImage(picture, r);
                    }
                    continue;
                }
                const bool hover = &w == hovered && w.look.hover != kTransparent;
                const Colour fill = hover ? w.look.hover : w.look.fill;
                if (fill != kTransparent || w.look.border_width > 0) {
                    const float inset =
                        w.look.border_width > 0 ? px(w.look.border_width) / 2.0f : 0;
                    Gdiplus::RectF shape(r.X + inset, r.Y + inset, r.Width - 2 * inset,
                                         r.Height - 2 * inset);
                    Gdiplus::GraphicsPath path;
                    rounded_path(path, shape, static_cast<float>(px(w.radius)));
                    if (fill != kTransparent) {
                        Gdiplus::SolidBrush brush(gdip(fill));
                        g.FillPath(&brush, &path);
                    }
                    if (w.look.border_width > 0) {
                        Gdiplus::Pen pen(gdip(w.look.border),
                                         static_cast<float>(px(w.look.border_width)));
                        g.DrawPath(&pen, &path);
                    }
                }
                if (w.look.text.empty() || w.kind == Widget::Kind::Box ||
                    w.kind == Widget::Kind::Edit) {
                    continue;
                }
                const winui::Selection font(memory, fonts_.get(w.font, w.bold, w.mono));
                SetTextColor(memory, colour_ref(w.look.text_colour));
                RECT text_box = box;
                if (w.kind == Widget::Kind::Button && !w.centred) {
                    text_box.left += px(8);
                }
                const std::wstring t = winui::to_wide(w.look.text);
                DrawTextW(memory, t.c_str(), static_cast<int>(t.size()), &text_box, text_format(w));
            }
            if (focused != nullptr && shows(*focused)) {
                draw_focus_mark(g, *focused, focused->fixed ? 0 : scroll, *this);
            }
        }
    });
}

std::vector<Focusable> Scene::focusables() const {
    return gui::focusables(widgets_, page_);
}

Widget* Scene::button_at(POINT p, int scroll) {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it) {
        if (!shows(*it) || it->kind != Widget::Kind::Button) {
            continue;
        }
        POINT q = p;
        if (!it->fixed) {
            q.y += scroll;
        }
        const RECT box = to_rect(it->box);
        if (PtInRect(&box, q)) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace hdb::gui::win32
