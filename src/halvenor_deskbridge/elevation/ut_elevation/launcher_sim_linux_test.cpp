// The launcher's side of the hand-over on the simulated desktop: when it
// refuses at once, how it writes and removes the request, and the peers it
// turns away. schtasks is a script of the test's own; nothing here relays.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "elevation/bridge.h"
#include "elevation/task.h"
#include "json/parse.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/loopback.h"
#include "platform/processes.h"
#include "platform_testing/environment.h"
#include "schtasks_script.h"
#include "settings/settings.h"
#include "settings_testing/data_folder.h"
#include "sim/scene.h"

namespace hdb::elevation {
namespace {

class Launcher : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        std::string error;
        ASSERT_TRUE(sim::load_scene_text(R"({"self": {"elevated": false}})", &error)) << error;
        settings::Settings::update([](settings::Settings& s) { s.admin_mode = true; });
    }

    std::string schtasks_log() const { return schtasks_.log(); }
    void fail_runs() { schtasks_.set_run_code(1); }

    // The request once it is there (the launcher writes it before the run).
    static std::optional<json::Value> wait_for_request() {
        const double until = platform::real_clock().monotonic() + 5;
        while (platform::real_clock().monotonic() < until) {
            const platform::ReadResult read = platform::read_file(request_file());
            if (read.status == platform::ReadStatus::Ok) {
                return json::parse(read.bytes);
            }
            platform::real_clock().sleep(0.01);
        }
        return std::nullopt;
    }

  private:
    test::SchtasksScript schtasks_;
};

const std::string kRun = "/Run /TN Halvenor Deskbridge - quyen quan tri\n";
const std::string kQuery = "/Query /TN Halvenor Deskbridge - quyen quan tri\n";

TEST_F(Launcher, AnElevatedServerOrModeOffHandsNothingOver) {
    sim::edit_scene([](sim::Scene& s) { s.self_elevated = true; });
    EXPECT_FALSE(launcher_bridge(0.2));
    sim::edit_scene([](sim::Scene& s) { s.self_elevated = false; });
    settings::Settings::update([](settings::Settings& s) { s.admin_mode = false; });
    EXPECT_FALSE(launcher_bridge(0.2));
    EXPECT_EQ(schtasks_log(), "") << "no child process, no socket, no file";
    EXPECT_FALSE(platform::file_exists(request_file()));
}

TEST_F(Launcher, AFailedTaskRunEndsTheWaitAndRemovesTheRequest) {
    fail_runs();
    const double start = platform::real_clock().monotonic();
    EXPECT_FALSE(launcher_bridge(10));
    EXPECT_LT(platform::real_clock().monotonic() - start, 5) << "no wait for a connection";
    EXPECT_EQ(schtasks_log(), kQuery + kRun);
    EXPECT_FALSE(platform::file_exists(request_file()));
}

TEST_F(Launcher, WritesTheRequestAndAdmitsOnlyThePeerWithTheExactTokenLine) {
    const platform::testing::ScopedEnvironment env{{"HDB_CLIENT", "chatgpt"}};
    std::atomic<int> turned_away{0};
    std::optional<json::Value> request;
    std::thread peers([&] {
        request = wait_for_request();
        if (!request || !request->get("port") || !request->get("token")) {
            return;
        }
        const auto port = static_cast<uint16_t>(request->get("port")->as_int());
        const std::string token = request->get("token")->as_string();
        for (const std::string& line : {token, token + "\r\n", token + "\nmore", std::string("\n"),
                                        std::string(64, '0') + "\n"}) {
            const platform::LoopbackSocket peer = platform::LoopbackSocket::connect(port, 2);
            peer.send_all(line);
            // Turned away: closed without an answer.
            if (peer.receive_once(16, 5) == "") {
                ++turned_away;
            }
        }
        // Still waiting for the bridge: admitted, and the relay ends when
        // the bridge closes its end.
        const platform::LoopbackSocket bridge = platform::LoopbackSocket::connect(port, 2);
        bridge.send_all(token_line(token));
    });
    EXPECT_TRUE(launcher_bridge(10));
    peers.join();
    ASSERT_TRUE(request);
    const json::Object& fields = request->as_object();
    std::vector<std::string> keys;
    for (const auto& member : fields.members) {
        keys.push_back(member.first);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"port", "token", "pid", "t", "client"}));
    EXPECT_EQ(request->get("pid")->as_int(), static_cast<int64_t>(platform::current_pid()));
    EXPECT_EQ(request->get("client")->as_string(), "chatgpt");
    EXPECT_NEAR(request->get("t")->as_float(), platform::clock().wall(), 30);
    EXPECT_EQ(turned_away, 5);
    EXPECT_FALSE(platform::file_exists(request_file()));
    EXPECT_FALSE(
        platform::LoopbackSocket::connect(static_cast<uint16_t>(request->get("port")->as_int()), 1)
            .valid())
        << "the listener is closed";
}

TEST_F(Launcher, NoBridgeBeforeTheDeadlineGivesFalse) {
    const double start = platform::real_clock().monotonic();
    EXPECT_FALSE(launcher_bridge(0.5));
    EXPECT_GE(platform::real_clock().monotonic() - start, 0.5);
    EXPECT_FALSE(platform::file_exists(request_file()));
}

TEST_F(Launcher, ARequestThatAnotherLauncherWroteMeanwhileStays) {
    std::thread other([&] {
        if (wait_for_request()) {
            platform::replace_file(request_file(), "{\"token\": \"" + std::string(64, 'b') + "\"}");
        }
    });
    EXPECT_FALSE(launcher_bridge(0.5));
    other.join();
    EXPECT_TRUE(platform::file_exists(request_file()));
}

}  // namespace
}  // namespace hdb::elevation
