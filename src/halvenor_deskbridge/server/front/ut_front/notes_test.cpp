#include "front/notes.h"
#include "front_fixture.h"
#include "gate/run.h"
#include "text/utf.h"

namespace hdb::server {
namespace {

class Notes : public Front {
  protected:
    static std::string pin(const std::string& text) {
        try {
            return run_action(actions::notes(), json::Object{{{"add", json::Value(text)}}})
                .at(0)
                .text;
        } catch (const ToolError& e) {
            return std::string("ToolError: ") + e.what();
        }
    }
    static std::string stored() { return settings::Settings::load().pinned_notes; }
};

TEST_F(Notes, PinsOneLineNotesAndReadsThemBack) {
    EXPECT_EQ(pin("   "), "Chưa ghim thông tin nào.");
    EXPECT_EQ(pin(" tên  tôi\n là\tAn "),
              "Đã ghim. Claude sẽ nhớ thông tin này ở mọi khung chat (15/2000 ký tự).");
    EXPECT_EQ(stored(), "- tên tôi là An");
    pin("dùng Zalo");
    EXPECT_EQ(pin(""), "- tên tôi là An\n- dùng Zalo");
    EXPECT_EQ(log_records().back(), R"({"action": "pin_note", "description": "Ghim: dùng Zalo"})");
}

TEST_F(Notes, RefusesANoteTooLongOrNotesThatWouldOverflow) {
    EXPECT_EQ(pin(std::string(1998, 'a')),
              "ToolError: Nội dung ghim quá dài (1998 ký tự, tối đa 1997). Hãy viết ngắn gọn "
              "một dòng.");
    EXPECT_TRUE(pin(std::string(1997, 'a')).starts_with("Đã ghim."));
    EXPECT_EQ(text::length(stored()), 1999u);
    change([](settings::Settings& s) { s.pinned_notes = std::string(1990, 'b'); });
    EXPECT_EQ(pin("0123456789"),
              "ToolError: Phần ghim đã gần đầy (1990/2000 ký tự). Hãy nhờ người dùng xoá bớt "
              "trong Halvenor Deskbridge › Cài đặt › Thông tin ghim cho Claude.");
    EXPECT_EQ(stored(), std::string(1990, 'b'));
}

TEST_F(Notes, LogKeepsTheFirst120CharactersAndTheGateRefusesWhileStopped) {
    pin(std::string(130, 'x'));
    EXPECT_EQ(log_records().back(), "{\"action\": \"pin_note\", \"description\": \"Ghim: " +
                                        std::string(120, 'x') + "\"}");
    settings::set_stopped(true);
    EXPECT_TRUE(pin("").starts_with("ToolError: ĐÃ DỪNG KHẨN CẤP"));
    EXPECT_TRUE(pin("a").starts_with("ToolError: ĐÃ DỪNG KHẨN CẤP"));
}

}  // namespace
}  // namespace hdb::server
