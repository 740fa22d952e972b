#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform_testing/links.h"
#include "settings/home.h"
#include "tray/hand_over.h"
#include "tray_home.h"

namespace hdb::tray {
namespace {

using HandOver = TrayHome;

// The listener calls on_show after its answer is on the way, so the count
// is awaited briefly.
bool reaches(const std::atomic<int>& count, int wanted) {
    for (int i = 0; i < 200 && count != wanted; ++i) {
        platform::real_clock().sleep(0.01);
    }
    return count == wanted;
}

// Sends raw bytes to the listener, as a peer of any kind would, and gives
// what came back (nothing when it closed unanswered).
std::string exchange(uint16_t port, std::initializer_list<std::string_view> parts) {
    const auto connection = platform::LoopbackSocket::connect(port, 2.0);
    EXPECT_TRUE(connection.valid());
    for (const auto part : parts) {
        connection.send_all(part);
        platform::real_clock().sleep(0.05);
    }
    return connection.receive_once(16, 3.0).value_or("");
}

TEST(PortFile, OnlyAPlainPortNumberCounts) {
    EXPECT_EQ(parse_port("51234"), 51234);
    EXPECT_EQ(parse_port(" 8080\r\n"), 8080);
    EXPECT_EQ(parse_port("65535"), 65535);
    for (const char* bad : {"", "  ", "0", "65536", "-1", "+80", "80a", "8 0", "0x50", "999999",
                            "\xef\xbb\xbf" "80"}) {
        EXPECT_EQ(parse_port(bad), std::nullopt) << bad;
    }
}

TEST_F(HandOver, ExactRequestIsAnsweredAndBringsThePanelForward) {
    std::atomic<int> shown{0};
    auto listener = listen_for_show([&] { ++shown; });
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(platform::read_file(port_file()).bytes, std::to_string(listener->port()));

    EXPECT_TRUE(ask_running_to_show());
    EXPECT_TRUE(reaches(shown, 1));
    EXPECT_TRUE(hand_over_to_running(0.0, [] { return false; }));
    EXPECT_TRUE(reaches(shown, 2));

    stop_listening(listener);
    EXPECT_EQ(listener, nullptr);
    EXPECT_FALSE(platform::file_exists(port_file()));
    EXPECT_FALSE(ask_running_to_show(0.5));
    stop_listening(listener);  // none: nothing happens
}

TEST_F(HandOver, AnythingButTheExactRequestGetsNoAnswerAndTheListenerGoesOn) {
    std::atomic<int> shown{0};
    auto listener = listen_for_show([&] { ++shown; });
    ASSERT_NE(listener, nullptr);
    const std::string request(kShowRequest);
    EXPECT_EQ(exchange(listener->port(), {request.substr(0, 8)}), "");
    EXPECT_EQ(exchange(listener->port(), {request + "x"}), "");
    EXPECT_EQ(exchange(listener->port(), {"HDB:SHOX\n"}), "");
    EXPECT_EQ(exchange(listener->port(), {request.substr(0, 4), request.substr(4)}), "");
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(exchange(listener->port(), {request}), kShowAck);
    EXPECT_TRUE(reaches(shown, 1));
}

TEST_F(HandOver, AFailingShowDoesNotEndTheListener) {
    std::atomic<int> calls{0};
    auto listener = listen_for_show([&] {
        ++calls;
        throw std::runtime_error("window gone");
    });
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(ask_running_to_show());
    EXPECT_TRUE(ask_running_to_show());
    EXPECT_TRUE(reaches(calls, 2));
}

TEST_F(HandOver, StopLeavesAPortFileOfAnotherPanelAlone) {
    auto listener = listen_for_show([] {});
    ASSERT_NE(listener, nullptr);
    const std::string other = std::to_string(listener->port() == 1 ? 2 : 1);
    ASSERT_TRUE(platform::write_file(port_file(), other));
    listener->stop();
    EXPECT_EQ(platform::read_file(port_file()).bytes, other);
}

// A link planted at the port file's name is replaced, never written
// through.
TEST_F(HandOver, ThePortFileIsNeverWrittenThroughALinkAtItsName) {
    settings::ensure_home();
    std::unique_ptr<ShowListener> listener;
    std::vector<std::string> ports;
    const auto listen = [&] {
        stop_listening(listener);
        listener = listen_for_show([] {});
        ASSERT_NE(listener, nullptr);
        ports.push_back(std::to_string(listener->port()));
    };
    const auto written = platform::testing::written_over_links(port_file(), listen);
    ASSERT_EQ(written.size(), ports.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].bytes, ports[i])
            << platform::testing::planted_name(written[i].planted);
    }
}

TEST_F(HandOver, BadOrStalePortFileGivesFalse) {
    EXPECT_FALSE(ask_running_to_show(0.5));  // no file at all
    settings::ensure_home();
    for (const char* text : {"", "not a port", "70000", "-5"}) {
        ASSERT_TRUE(platform::write_file(port_file(), text));
        EXPECT_FALSE(ask_running_to_show(0.5)) << text;
    }
    // A port that a crashed panel left behind: nothing listens there.
    uint16_t stale = 0;
    {
        const auto probe = platform::LoopbackSocket::listen(1);
        stale = probe.port();
    }
    ASSERT_TRUE(platform::write_file(port_file(), std::to_string(stale)));
    EXPECT_FALSE(ask_running_to_show(0.5));
}

TEST_F(HandOver, PassesEndWithTheClaimOrTheDeadline) {
    platform::ManualClock clock;
    const platform::ScopedClock installed(clock);
    int tries = 0;
    // The other panel ended: the claim succeeds in the first pass.
    EXPECT_FALSE(hand_over_to_running(15.0, [&] { return ++tries == 1; }));
    EXPECT_EQ(tries, 1);
    // Nobody answers and the claim stays taken: one full pass even for 0 s.
    tries = 0;
    EXPECT_TRUE(hand_over_to_running(0.0, [&] { return ++tries < 0; }));
    EXPECT_EQ(tries, 1);
    // Passes 0.4 s apart until the deadline has been reached.
    tries = 0;
    EXPECT_TRUE(hand_over_to_running(1.9, [&] { return ++tries < 0; }));
    EXPECT_EQ(tries, 6);
    // The claim comes free during the wait.
    tries = 0;
    EXPECT_FALSE(hand_over_to_running(15.0, [&] { return ++tries == 3; }));
    EXPECT_EQ(tries, 3);
}

}  // namespace
}  // namespace hdb::tray
