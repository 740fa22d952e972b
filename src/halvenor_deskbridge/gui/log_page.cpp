// The log page's behaviour and the guide page's copy buttons.
#include "gui/log_reader.h"
#include "gui/panel.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "settings/home.h"

namespace hdb::gui {

void Panel::refresh_log(bool force) {
    const auto size = static_cast<int64_t>(platform::file_size(settings::log_file()).value_or(0));
    if (!force && size == last_log_size_) {
        return;
    }
    last_log_size_ = size;
    Look look;
    look.text = log_text(read_log(), view_.text_of(widget::kFilterEntry));
    // Applied even when unchanged: a refill shows the list from its newest line.
    view_.apply(widget::kLogBox, look);
}

void Panel::clear_log() {
    if (!view_.ask("Xoá toàn bộ lịch sử thao tác?")) {
        return;
    }
    const std::string& log = settings::log_file();
    if (!platform::write_file(log, "")) {
        return;  // no data folder or no access: the log stays as it was
    }
    // The older log moved aside is history too: clearing leaves none of it.
    platform::remove_file(log + ".1");
    refresh_log(true);
    refresh_status();
}

void Panel::copy(const std::string& text) {
    platform::set_clipboard_text(text);
}

}  // namespace hdb::gui
