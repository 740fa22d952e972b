#include <gtest/gtest.h>

#include <thread>

#include "platform/loopback.h"
#include "platform/single_instance.h"

namespace hdb::platform {
namespace {

TEST(Loopback, RequestAndAnswerBetweenTwoSocketsOfThisUser) {
    const LoopbackSocket server = LoopbackSocket::listen(4);
    ASSERT_TRUE(server.valid());
    ASSERT_NE(server.port(), 0);

    std::string heard;
    bool same_user = false;
    std::thread listener([&] {
        LoopbackSocket connection;
        ASSERT_EQ(server.accept(5.0, connection), LoopbackSocket::Accepted::Connection);
        same_user = connection.peer_is_same_user();
        heard = connection.receive_once(32, 5.0).value_or("?");
        connection.send_all("ok");
    });
    const LoopbackSocket client = LoopbackSocket::connect(server.port(), 2.0);
    ASSERT_TRUE(client.valid());
    EXPECT_TRUE(client.send_all("hello"));
    EXPECT_EQ(client.receive_once(16, 5.0), "ok");
    // The other side closed after its answer.
    EXPECT_EQ(client.receive_once(16, 5.0), "");
    listener.join();
    EXPECT_EQ(heard, "hello");
    EXPECT_TRUE(same_user);
}

TEST(Loopback, WaitsAreBounded) {
    const LoopbackSocket server = LoopbackSocket::listen(4);
    LoopbackSocket connection;
    EXPECT_EQ(server.accept(0.05, connection), LoopbackSocket::Accepted::TimedOut);
    EXPECT_FALSE(connection.valid());

    const LoopbackSocket client = LoopbackSocket::connect(server.port(), 2.0);
    ASSERT_EQ(server.accept(5.0, connection), LoopbackSocket::Accepted::Connection);
    EXPECT_EQ(connection.receive_once(32, 0.05), std::nullopt);
}

TEST(Loopback, RefusedPortGivesNoConnection) {
    uint16_t free_port = 0;
    {
        const LoopbackSocket probe = LoopbackSocket::listen(1);
        free_port = probe.port();
    }
    EXPECT_FALSE(LoopbackSocket::connect(free_port, 1.0).valid());
    const LoopbackSocket none;
    EXPECT_FALSE(none.peer_is_same_user());
    EXPECT_FALSE(none.send_all("x"));
}

TEST(SingleInstance, SecondClaimInTheSameProcessIsHeld) {
    const std::string name = "Local\\HalvenorDeskbridge.PlatformTest";
    EXPECT_EQ(claim_instance(name), InstanceClaim::Held);
    EXPECT_EQ(claim_instance(name), InstanceClaim::Held);
}

}  // namespace
}  // namespace hdb::platform
