// The status card's seven cases, the row labels and the action summary.
#include <algorithm>

#include "gui/log_reader.h"
#include "gui/status_view.h"

namespace hdb::gui {

namespace {

struct RowText {
    std::string_view state;
    std::string_view text;
    Colour colour;
};

constexpr RowText kRowTexts[] = {
    {kActive, "Đã kết nối", kGreen},        {kClosed, "Đã kết nối", kGreen},
    {kReload, "Cần mở lại", kAmber},        {kConnecting, "Đang kết nối…", kBlue},
    {kSignedOut, "Chưa đăng nhập", kAmber}, {kOff, "Chưa kết nối", kRed},
};

const RowText& row_text(std::string_view state) {
    for (const auto& row : kRowTexts) {
        if (row.state == state) {
            return row;
        }
    }
    return kRowTexts[5];
}

std::string state_of(const StatusInputs& in, const std::string& key) {
    for (const auto& [k, state] : in.states) {
        if (k == key) {
            return state;
        }
    }
    return std::string(kOff);
}

// The short client names are plain ASCII.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

Look stop_button(const std::string& text, Colour colour, Colour hover, Command command) {
    Look look;
    look.text = text;
    look.text_colour = colour;
    look.fill = kWhite;
    look.hover = hover;
    look.command = std::move(command);
    return look;
}

StatusCard make_card(Colour colour, std::string title, std::string desc, Look button,
                     std::string side) {
    StatusCard card;
    card.card.fill = colour;
    card.title.text = std::move(title);
    card.title.text_colour = kWhite;
    card.desc.text = std::move(desc);
    card.desc.text_colour = kWhite;
    card.button = std::move(button);
    card.side.text = std::move(side);
    card.side.fill = colour;
    card.side.text_colour = kWhite;
    return card;
}

Command open_client(const std::string& key, bool restart) {
    return {Command::Kind::OpenClient, key, restart};
}

}  // namespace

StatusCard status_card(const StatusInputs& in) {
    std::vector<std::string> active, connecting, signed_out, reload, closed;
    const bool focus = !in.working.empty() && state_of(in, in.working) != kOff;
    for (const auto& [key, state] : in.states) {
        if (focus && key != in.working) {
            continue;
        }
        auto* list = state == kActive       ? &active
                     : state == kConnecting ? &connecting
                     : state == kSignedOut  ? &signed_out
                     : state == kReload     ? &reload
                     : state == kClosed     ? &closed
                                            : nullptr;
        if (list != nullptr) {
            list->push_back(key);
        }
    }
    const Look stop = stop_button("■  DỪNG KHẨN CẤP", kRed, 0xFDECEC, {Command::Kind::Stop});
    if (in.stopped) {
        return make_card(kRed, "⏸  Đã dừng khẩn cấp",
                         "AI không thể điều khiển chuột và bàn phím.\nBấm nút bên phải khi bạn "
                         "muốn cho phép lại.",
                         stop_button("▶  Cho phép hoạt động", kGreen, 0xE8F7EE,
                                     {Command::Kind::AllowAgain}),
                         "●  ĐÃ DỪNG");
    }
    if (!active.empty()) {
        std::string names;
        for (const auto& key : active) {
            names += (names.empty() ? "" : " và ") + in.short_name(key);
        }
        return make_card(kGreen, "✔  Đang sẵn sàng",
                         names + " dùng được phần mềm trên máy khi bạn yêu cầu.\nBấm nút đỏ để "
                                 "chặn ngay mọi thao tác.",
                         stop, "●  ĐANG SẴN SÀNG");
    }
    if (!connecting.empty()) {
        const std::string name = in.short_name(connecting.front());
        return make_card(kBlue, "…  " + name + " đang kết nối",
                         name + " vừa mở, đang nạp công cụ Halvenor Deskbridge.\nThường mất "
                                "khoảng 10 giây, không cần làm gì.",
                         stop, "●  ĐANG KẾT NỐI");
    }
    if (!signed_out.empty()) {
        const std::string& key = signed_out.front();
        const std::string name = in.short_name(key);
        return make_card(kAmber, "⚠  " + name + " chưa đăng nhập",
                         "Đã kết nối, nhưng " + name + " đang đăng xuất tài khoản.\nĐăng nhập " +
                             name + " là dùng được ngay.",
                         stop_button("Mở " + name, kAmber, 0xFFF4D6, open_client(key, false)),
                         "●  " + upper(name) + " CHƯA ĐĂNG NHẬP");
    }
    if (!reload.empty()) {
        const std::string& key = reload.front();
        const std::string name = in.short_name(key);
        return make_card(kAmber, "↻  Cần mở lại " + name,
                         "Đã kết nối, nhưng " + name +
                             " đang mở chưa nạp công cụ\n(vừa kết nối, vừa đổi tài khoản hoặc "
                             "đăng xuất).",
                         stop_button("↻  Mở lại " + name, kAmber, 0xFFF4D6, open_client(key, true)),
                         "●  CẦN MỞ LẠI " + upper(name));
    }
    if (!closed.empty()) {
        const std::string& key = closed.front();
        const std::string name = in.short_name(key);
        return make_card(kBlue, "Đã kết nối, " + name + " đang tắt",
                         "Mở " + name + " để bắt đầu ra lệnh.",
                         stop_button("Mở " + name, kBlue, 0xEEE9FB, open_client(key, false)),
                         "●  " + upper(name) + " ĐANG TẮT");
    }
    return make_card(kGray, "○  Chưa kết nối với AI",
                     "Chưa ứng dụng AI nào dùng được máy của bạn.\nBấm Kết nối để Claude dùng "
                     "được phần mềm trên máy.",
                     stop_button("Kết nối Claude", kBlue, 0xEEE9FB,
                                 {Command::Kind::ToggleClient, "claude"}),
                     "●  CHƯA KẾT NỐI");
}

std::vector<ClientRow> client_rows(const StatusInputs& in, const std::vector<std::string>& row_keys) {
    size_t connected = 0;
    for (const auto& key : row_keys) {
        connected += state_of(in, key) != kOff ? 1 : 0;
    }
    std::vector<ClientRow> rows;
    for (const auto& key : row_keys) {
        const std::string state = state_of(in, key);
        const RowText& text = row_text(state);
        ClientRow row;
        row.key = key;
        row.label.text = std::string(text.text);
        row.label.text_colour = text.colour;
        const bool several = state != kOff && connected > 1 && !in.working.empty();
        row.use_visible = several && key != in.working;
        if (several && key == in.working) {
            row.label.text += " · đang làm việc";
        } else if (row.use_visible) {
            row.label.text += " · đang chờ";
            row.label.text_colour = kGray;
        }
        row.button.command = {Command::Kind::ToggleClient, key};
        if (state == kOff) {
            row.button.text = "Kết nối ngay";
            row.button.fill = kBlue;
            row.button.text_colour = kWhite;
            row.button.hover = kBlueHover;
        } else {
            row.button.text = "Gỡ kết nối";
            row.button.border_width = 1;
            row.button.border = kBorder;
            row.button.text_colour = kText;
            row.button.hover = kBorder;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

LogSummary summarise_log(const std::vector<json::Value>& entries, const std::string& today) {
    size_t count = 0;
    std::string last_time;
    for (const auto& entry : entries) {
        const json::Value* time = entry.get("time");
        const std::string stamp = time != nullptr && time->is_string() ? time->as_string() : "";
        if (stamp.starts_with(today)) {
            ++count;
            last_time = stamp.size() > 11 ? stamp.substr(11, 5) : "";
        }
    }
    LogSummary summary;
    summary.count = std::to_string(count);
    summary.last = count == 0 ? "Chưa có thao tác" : "Gần nhất lúc " + last_time;
    const size_t shown = std::min<size_t>(entries.size(), 6);
    summary.recent = log_text(
        std::vector<json::Value>(entries.end() - static_cast<std::ptrdiff_t>(shown), entries.end()),
        "");
    return summary;
}

}  // namespace hdb::gui
