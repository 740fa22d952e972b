#include "front/notes.h"

#include "core/action_log.h"
#include "core/result.h"
#include "settings/identity.h"
#include "settings/settings.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::server {

std::string notes(const std::string& add) {
    return text::trim(add).empty() ? pinned_notes() : pin_note(add);
}

std::string pinned_notes() {
    std::string stored = settings::Settings::load().pinned_notes;
    return stored.empty() ? "Chưa ghim thông tin nào." : stored;
}

std::string pin_note(const std::string& text) {
    const std::string note = text::join(text::split_whitespace(text), " ");
    const size_t length = text::length(note);
    if (length + 3 > settings::kPinMax) {
        throw ToolError("Nội dung ghim quá dài (" + std::to_string(length) + " ký tự, tối đa " +
                        std::to_string(settings::kPinMax - 3) + "). Hãy viết ngắn gọn một dòng.");
    }
    // Loaded and saved under the settings lock: a note the panel saves at
    // the same moment is kept.
    std::string joined;
    settings::Settings::update([&](settings::Settings& s) {
        const std::string& stored = s.pinned_notes;
        joined = stored.empty() ? "- " + note : text::trim(stored + "\n- " + note);
        if (text::length(joined) > settings::kPinMax) {
            throw ToolError("Phần ghim đã gần đầy (" + std::to_string(text::length(stored)) + "/" +
                            std::to_string(settings::kPinMax) +
                            " ký tự). Hãy nhờ người dùng xoá bớt trong Halvenor Deskbridge › Cài "
                            "đặt › Thông tin ghim cho Claude.");
        }
        s.pinned_notes = joined;
    });
    log_action("pin_note", {{"description", "Ghim: " + text::cut(note, 120)}});
    return "Đã ghim. Claude sẽ nhớ thông tin này ở mọi khung chat (" +
           std::to_string(text::length(joined)) + "/" + std::to_string(settings::kPinMax) +
           " ký tự).";
}

std::string pinned_block() {
    const std::string stored = settings::Settings::load().pinned_notes;
    if (stored.empty())
        return "";
    return "\n\nUser's pinned notes (always follow, no need to ask again):\n" + stored;
}

const Action& actions::notes() {
    static const Action action{
        .name = "notes",
        .params = {optional("add", Type::text(), "")},
        .run = [](const Args& a) { return text_result(server::notes(a.text("add"))); },
    };
    return action;
}

}  // namespace hdb::server
