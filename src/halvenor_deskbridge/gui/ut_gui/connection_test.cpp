#include <gtest/gtest.h>

#include "fakes.h"
#include "gui/connection.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "settings/home.h"
#include "settings/markers.h"
#include "settings/settings.h"
#ifndef _WIN32
#include "sim/scene.h"
#endif

namespace hdb::gui {
namespace {

class States : public GuiHome {
  protected:
    void SetUp() override {
        GuiHome::SetUp();
        // Past the first run: the list exists, so the repair is what runs.
        settings::Settings s;
        s.connected_ais = std::vector<std::string>{};
        s.save();
#ifndef _WIN32
        // This test program stands for the live server; natively the
        // simulated process table must list it.
        sim::reset_scene();
        sim::SimProcess self;
        self.pid = platform::current_pid();
        self.exe_name = "ut_gui";
        self.created = platform::clock().wall() - 5;
        sim::add_process(self);
#endif
    }
    // A live server for `key` (this process), started now.
    double live_server(const std::string& key) {
        const double started = platform::clock().wall();
        write(settings::alive_file(key), "{\"pid\": " + std::to_string(platform::current_pid()) +
                                             ", \"started\": " + std::to_string(started) + "}");
        return settings::server_started(key).value_or(0);  // as the marker holds it
    }
    // Wall time from now: a live server may not claim to predate its process.
    platform::ManualClock clock{1000.0, platform::real_clock().wall()};
    platform::ScopedClock installed{clock};
    FakeTable table;
    StatePoller poller{table};
};

TEST_F(States, FromNotConnectedToActive) {
    FakeClient& chatgpt = table["chatgpt"];
    EXPECT_EQ(poller.compute("chatgpt"), kOff);
    chatgpt.in_config = true;
    EXPECT_EQ(poller.compute("chatgpt"), kClosed);
    chatgpt.running = true;  // seen closed, now running: the grace starts
    EXPECT_EQ(poller.compute("chatgpt"), kConnecting);
    clock.advance(39.9);
    EXPECT_EQ(poller.compute("chatgpt"), kConnecting);
    clock.advance(0.1);  // exactly 40 s: over
    EXPECT_EQ(poller.compute("chatgpt"), kReload);
    live_server("chatgpt");
    EXPECT_EQ(poller.compute("chatgpt"), kActive);
    // A marker whose process has ended counts as no server.
    write(settings::alive_file("chatgpt"), "{\"pid\": 999999999, \"started\": 1.0}");
    EXPECT_EQ(poller.compute("chatgpt"), kReload);
    // The disconnect marker alone makes it off.
    write(settings::disconnect_file("chatgpt"), "");
    EXPECT_EQ(poller.compute("chatgpt"), kOff);
}

TEST_F(States, AClientRunningBeforeThePanelGetsNoGraceExceptAYoungClaude) {
    table["chatgpt"].in_config = true;
    table["chatgpt"].running = true;
    EXPECT_EQ(poller.compute("chatgpt"), kReload);

    FakeClient& claude = table["claude"];
    claude.in_config = true;
    claude.running = true;
    claude.age = 10.0;
    EXPECT_EQ(poller.compute("claude"), kConnecting);
    claude.age = 41.0;
    EXPECT_EQ(poller.compute("claude"), kReload);
    claude.age = std::nullopt;
    EXPECT_EQ(poller.compute("claude"), kReload);
}

TEST_F(States, ClaudeSignInRules) {
    FakeClient& claude = table["claude"];
    claude.in_config = true;
    claude.running = true;
    const double started = live_server("claude");
    EXPECT_EQ(poller.compute("claude"), kActive);  // no sign-in line since the start
    claude.session = {false, started + 50};
    EXPECT_EQ(poller.compute("claude"), kSignedOut);  // even with a live server
    claude.session = {true, started + 16};
    EXPECT_EQ(poller.compute("claude"), kReload);
    claude.session = {true, started + 15};
    EXPECT_EQ(poller.compute("claude"), kActive);
    claude.session = {true, std::nullopt};
    EXPECT_EQ(poller.compute("claude"), kActive);
    // During the grace, connecting wins over signed out.
    std::filesystem::remove(std::filesystem::u8path(settings::alive_file("claude")));
    claude.session = {false, std::nullopt};
    claude.age = 5.0;
    EXPECT_EQ(poller.compute("claude"), kConnecting);
}

TEST_F(States, AnUnknownKeyFollowsClaudeDesktopButKeepsItsOwnMarker) {
    FakeClient& claude = table["claude"];
    claude.in_config = true;
    claude.running = true;
    claude.age = 5.0;                  // no grace from Claude's age for this key
    claude.session = {false, 1.0};     // nor its sign-in state
    EXPECT_EQ(poller.compute("gemini"), kReload);
    live_server("gemini");
    EXPECT_EQ(poller.compute("gemini"), kActive);
}

TEST_F(States, AnyFailureReadsAsOff) {
    table["antigravity"].in_config = true;
    table["antigravity"].fails = ConfigError(true, "bad file");
    table["antigravity"].in_config = false;
    settings::Settings s = settings::Settings::load();
    s.connected_ais = std::vector<std::string>{"antigravity"};
    s.save();
    EXPECT_EQ(poller.compute("antigravity"), kOff);  // the repair's install failed
}

TEST_F(States, RepairWritesALostEntryOnlyForAClientTheUserKeptConnected) {
    settings::Settings s = settings::Settings::load();
    s.connected_ais = std::vector<std::string>{"claude", "chatgpt"};
    s.save();
    FakeClient& claude = table["claude"];
    claude.running = false;
    EXPECT_EQ(poller.compute("claude"), kClosed);  // entry written again, then computed
    EXPECT_EQ(claude.installs, 1);
    // Disconnected by the user: the marker stops the repair.
    write(settings::disconnect_file("chatgpt"), "");
    EXPECT_EQ(poller.compute("chatgpt"), kOff);
    EXPECT_EQ(table["chatgpt"].installs, 0);
    // Not in the list: never written.
    EXPECT_EQ(poller.compute("antigravity"), kOff);
    EXPECT_EQ(table["antigravity"].installs, 0);
}

class FirstRun : public GuiHome {
  protected:
    FakeTable table;
    StatePoller poller{table};
};

TEST_F(FirstRun, FillsTheConnectedListFromTheRegistrations) {
    table["claude"].in_config = true;
    table["antigravity"].in_config = true;
    poller.poll_all();
    const settings::Settings s = settings::Settings::load();
    EXPECT_EQ(s.connected_ais, (std::vector<std::string>{"claude", "antigravity"}));
    EXPECT_EQ(s.active_ai, "claude");
}

TEST_F(FirstRun, NothingRegisteredGivesAnEmptyListAndAChosenClientStays) {
    settings::Settings s;
    s.active_ai = "chatgpt";
    s.save();
    poller.poll_all();
    EXPECT_EQ(settings::Settings::load().connected_ais, std::vector<std::string>{});
    EXPECT_EQ(settings::Settings::load().active_ai, "chatgpt");
}

TEST_F(FirstRun, ADamagedSettingsFileIsNeverReplaced) {
    const std::string damaged = "{\"confirm_mode\": \"all\", \"allowed_apps\": [\"Excel\"";
    write(settings::settings_file(), damaged);
    table["claude"].in_config = true;
    EXPECT_EQ(poller.compute("claude"), kClosed);
    EXPECT_EQ(platform::read_file(settings::settings_file()).bytes, damaged);
    const auto damage = settings::damaged_settings();
    ASSERT_TRUE(damage.has_value());
    EXPECT_THROW(remember_connected("claude", true), SettingsUnsafe);
    EXPECT_THROW(use_ai("claude"), SettingsUnsafe);
    EXPECT_EQ(platform::read_file(settings::settings_file()).bytes, damaged);
    const std::string notice = settings_notice(*damage);
    EXPECT_TRUE(notice.starts_with("Tệp cài đặt " + settings::settings_file() + " bị hỏng"));
    EXPECT_NE(notice.find("Bản sao của tệp hỏng: " + damage->kept_copy), std::string::npos);
}

TEST_F(FirstRun, ChoosingAndRecordingClients) {
    use_ai("chatgpt");
    settings::Settings s = settings::Settings::load();
    EXPECT_EQ(s.connected_ais, std::vector<std::string>{"chatgpt"});
    EXPECT_EQ(s.active_ai, "chatgpt");
    remember_connected("claude", true);
    use_ai("claude");
    s = settings::Settings::load();
    EXPECT_EQ(s.connected_ais, (std::vector<std::string>{"chatgpt", "claude"}));
    EXPECT_EQ(s.active_ai, "claude");
    remember_connected("claude", false);
    EXPECT_EQ(settings::Settings::load().active_ai, "chatgpt");
}

TEST_F(FirstRun, RunningMarkerSignature) {
    const std::vector<std::string> keys{"claude", "chatgpt"};
    const auto none = alive_signature(keys);
    EXPECT_EQ(none, (std::vector<int64_t>{0, 0}));
    write(settings::alive_file("chatgpt"), "{}");
    const auto one = alive_signature(keys);
    EXPECT_EQ(one[0], 0);
    EXPECT_NE(one[1], 0);
    EXPECT_EQ(alive_signature(keys), one);
}

TEST(Keys, ClaudeFirstThenTheTable) {
    FakeTable table;
    EXPECT_EQ(ai_keys(table), (std::vector<std::string>{"claude", "chatgpt", "antigravity"}));
    EXPECT_TRUE(is_waiting_state(kClosed));
    EXPECT_TRUE(is_waiting_state(kConnecting));
    EXPECT_FALSE(is_waiting_state(kActive));
    EXPECT_FALSE(is_waiting_state(kOff));
}

}  // namespace
}  // namespace hdb::gui
