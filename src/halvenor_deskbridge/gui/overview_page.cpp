// The overview page's widgets: the status card with the emergency stop, the
// cards of Claude, the ask mode and today's actions, a card per further
// client, the readiness and split-screen cards, and the recent actions.
#include "gui/pages.h"
#include "gui/panel.h"

namespace hdb::gui {

WidgetList overview_widgets(const Page& page, const PageContext& context) {
    WidgetList list(page.key);
    add_heading(list, page, "");
    Widget& notice = list.label(widget::kSettingsNotice, "", 13, true, kRed);
    notice.wrap = 640;
    notice.visible = false;
    Widget status;
    status.kind = Widget::Kind::Box;
    status.name = widget::kStatusCard;
    status.radius = 16;
    status.look = filled(kGreen, kWhite);
    list.add(status);
    list.label(widget::kStatusTitle, "", 22, true, kWhite);
    list.label(widget::kStatusDesc, "", 13, false, kWhite);
    Widget& stop = list.button(widget::kStopButton, "", {Command::Kind::Stop}, 16, true);
    stop.radius = 12;
    stop.look.fill = kWhite;

    list.card("card:claude");
    list.label("claude_caption", "Claude Desktop", 13, false, kMuted);
    list.label(std::string(widget::kRowLabel) + "claude", "", 18, true, kText);
    Widget& connect = list.button(std::string(widget::kRowButton) + "claude", "",
                                  {Command::Kind::ToggleClient, "claude"}, 13, true);
    connect.radius = 8;
    Widget& use = list.button(std::string(widget::kRowUse) + "claude", "Dùng AI này",
                              {Command::Kind::UseClient, "claude"}, 12, true);
    use.radius = 8;
    styled(use, filled(kTransparent, kBlue, kBorder, {}, 1, kBlue));
    use.visible = false;
    Widget& open =
        list.button("claude_open", "Mở khung chat…", {Command::Kind::AskOpen, "claude"}, 12, false);
    open.radius = 8;
    open.look.hover = kBorder;
    open.look.text_colour = kBlue;
    open.centred = false;

    list.card("card:mode");
    list.label("mode_caption", "Chế độ hỏi", 13, false, kMuted);
    list.label(widget::kModeLabel, "", 18, true, kText);
    Widget& change =
        list.button("mode_change", "Thay đổi", show_page_command(PageKey::Settings), 13, false);
    change.radius = 8;
    change.look.border_width = 1;
    change.look.border = kBorder;
    change.look.hover = kBorder;
    change.look.text_colour = kText;

    list.card("card:today");
    list.label("today_caption", "Thao tác hôm nay", 13, false, kMuted);
    list.label(widget::kCountLabel, "0", 26, true, kBlue);
    list.label(widget::kLastLabel, "", 12, false, kMuted);

    for (const auto& client : context.clients) {
        const std::string& key = client.key;
        if (key == "claude") {
            continue;  // its card is the first of the row above
        }
        list.card("card:" + key);
        list.label("name:" + key, client.name, 13, false, kMuted);
        list.label(std::string(widget::kRowLabel) + key, "", 16, true, kText);
        Widget& client_use = list.button(std::string(widget::kRowUse) + key, "Dùng AI này",
                                         {Command::Kind::UseClient, key}, 12, true);
        client_use.radius = 8;
        styled(client_use, use.look);
        client_use.visible = false;
        Widget& client_connect = list.button(std::string(widget::kRowButton) + key, "",
                                             {Command::Kind::ToggleClient, key}, 13, true);
        client_connect.radius = 8;
        Widget& client_open =
            list.button("open:" + key, "Mở khung chat…", {Command::Kind::AskOpen, key}, 12, false);
        client_open.radius = 8;
        client_open.look.hover = kBorder;
        client_open.look.text_colour = kBlue;
    }

    list.card("card:check");
    list.label("check_title", "Kiểm tra máy đã sẵn sàng chưa", 15, true, kText);
    list.label(widget::kCheckLabel, "Kiểm tra để chắc chắn Claude dùng được máy của bạn.", 13,
               false, kMuted)
        .wrap = 480;
    Widget& check =
        list.button("check_btn", "Kiểm tra ngay", {Command::Kind::TestCapture}, 13, true);
    check.radius = 8;
    check.look.fill = kBlue;
    check.look.hover = kBlueHover;
    check.look.text_colour = kWhite;

    list.card("card:split");
    list.label("split_title", "Chia đôi màn hình", 15, true, kText);
    list.label(widget::kSplitLabel,
               "Phần mềm đang làm một bên, Claude một bên, để bạn vừa xem Claude làm vừa ra lệnh "
               "tiếp.",
               13, false, kMuted)
        .wrap = 480;
    Widget& split =
        list.button("split_btn", "Chia đôi màn hình", {Command::Kind::SplitScreen}, 13, true);
    split.radius = 8;
    styled(split, check.look);

    list.card("card:recent");
    list.label("recent_title", "Thao tác gần đây", 15, true, kText);
    Widget& all =
        list.button("recent_all", "Xem tất cả →", show_page_command(PageKey::Log), 13, false);
    all.look.hover = kBorder;
    all.look.text_colour = kBlue;
    Widget& recent = list.label(widget::kRecentBox, "", 12, false, kText);
    recent.mono = true;
    return list;
}

}  // namespace hdb::gui
