#include <gtest/gtest.h>

#include "input_sim.h"
#include "screen/input_actions.h"

namespace hdb::server::test {
namespace {

const std::string kNothing =
    "Không sao chép được chữ nào (có thể chưa chọn gì, hoặc ứng dụng không cho sao chép).";

class CopyTextTest : public InputSim {
  protected:
    // The program answers ctrl+c by putting `copied` on the clipboard at the
    // `at`-th pause after the keys went down.
    void copies(std::string copied, int at = 1) {
        sim::clear_journal();
        pauses_after_copy_ = 0;
        clock_.on_sleep = [this, copied = std::move(copied), at] {
            const auto keys = sim::keys_sent();
            const bool ctrl_c = std::find(keys.begin(), keys.end(),
                                          std::pair<int64_t, bool>{0x43, true}) != keys.end();
            if (ctrl_c && ++pauses_after_copy_ == at) {
                platform::set_clipboard_text(copied);
            }
        };
    }
    int pauses_after_copy_ = 0;
};

TEST_F(CopyTextTest, ReturnsTheCopyAndPutsTheClipboardBack) {
    const auto before = clipboard_contents();
    copies("Xin chào Việt Nam", 2);
    EXPECT_EQ(copy_text(true), "Xin chào Việt Nam");
    EXPECT_EQ(guarded.description, "Sao chép chữ đang chọn (chọn tất cả trước)");
    EXPECT_EQ(calls, (std::vector<std::string>{"guard", "allowed"}));
    EXPECT_EQ(clipboard_contents(), before);
    EXPECT_EQ(sim::keys_sent(), (std::vector<std::pair<int64_t, bool>>{{0x11, true},
                                                                       {0x41, true},
                                                                       {0x41, false},
                                                                       {0x11, false},
                                                                       {0x11, true},
                                                                       {0x43, true},
                                                                       {0x43, false},
                                                                       {0x11, false}}));
}

TEST_F(CopyTextTest, ACopyAfterTheFortiethReadIsMissed) {
    // The pause after the copy keys is the facility's; the reads follow.
    copies("late", 42);
    EXPECT_EQ(copy_text(), kNothing);
    EXPECT_EQ(guarded.description, "Sao chép chữ đang chọn");
    copies("just in time", 41);
    EXPECT_EQ(copy_text(), "just in time");
}

TEST_F(CopyTextTest, EmptyOrLongCopies) {
    copies("");
    EXPECT_EQ(copy_text(), kNothing);
    copies(std::string(30000, 'a'));
    EXPECT_TRUE(copy_text() == std::string(30000, 'a'));
    copies(std::string(30001, 'b'));
    EXPECT_TRUE(copy_text() == std::string(30000, 'b') + "\n... (cắt bớt, tổng 30001 ký tự)");
}

TEST_F(CopyTextTest, ARefusedGateLeavesTheClipboardAlone) {
    refuse = "allowed";
    EXPECT_EQ(refusal([] { copy_text(); }), "refused by allowed");
    EXPECT_TRUE(sim::journal().empty());
}

TEST_F(CopyTextTest, AFailSafeStillPutsTheClipboardBack) {
    const auto before = clipboard_contents();
    sim::edit_scene([](sim::Scene& s) { s.cursor = {0, 0}; });
    EXPECT_ANY_THROW(copy_text());
    EXPECT_EQ(clipboard_contents(), before);
}

}  // namespace
}  // namespace hdb::server::test
