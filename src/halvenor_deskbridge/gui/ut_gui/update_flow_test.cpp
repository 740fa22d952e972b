// The update flow over fakes: the view, its update windows, the clients
// and the updater back-end; the workers are real threads whose results are
// run the way the window thread would.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>

#include "fakes.h"
#include "gui/panel.h"
#include "gui/update_flow.h"
#include "json/parse.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform_testing/links.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "settings/settings.h"

namespace hdb::gui {
namespace {

const std::string kVersion(settings::kAppVersion);

json::Value record(const std::string& text) {
    return json::parse(text);
}

class UpdateFlowTest : public GuiHome {
  protected:
    void SetUp() override {
        GuiHome::SetUp();
        settings::Settings s;
        s.last_version = kVersion;
        s.save();
        services.check = [this]() -> std::optional<json::Value> {
            ++checks;
            std::unique_lock hold(lock);
            released.wait(hold, [this] { return !held; });
            if (check_fails) {
                throw std::runtime_error("offline");
            }
            return offered;
        };
        services.download = [this](const std::string& url, const std::optional<std::string>& sha,
                                   std::optional<int64_t> size,
                                   std::function<void(uint64_t, uint64_t)> progress) {
            downloads.push_back({url, sha, size});
            progress(1310720, 5242880);
            if (!download_error.empty()) {
                throw std::runtime_error(download_error);
            }
            return std::string("C:\\Temp\\hdb-update-1\\setup.exe");
        };
        services.run_installer = [this](const std::string& path) {
            started.push_back(path);
            if (!install_error.empty()) {
                throw std::runtime_error(install_error);
            }
            return std::string("silent");
        };
        services.end_process = [this] { ++ended; };
        flow = std::make_unique<UpdateFlow>(view, view.update, table, services);
    }
    void TearDown() override {
        release();
        settle();
        flow.reset();
        GuiHome::TearDown();
    }

    // Runs what was scheduled with a delay of at most `horizon_ms`, as the
    // window thread would, until nothing is left; waits for workers.
    std::vector<Posted> settle(int horizon_ms = 0) {
        return run_scheduled(*view.calls, horizon_ms);
    }
    void hold_checks() { held = true; }
    void release() {
        {
            const std::lock_guard hold(lock);
            held = false;
        }
        released.notify_all();
    }
    void store(const std::function<void(settings::Settings&)>& change) {
        settings::Settings s = settings::Settings::load();
        change(s);
        s.save();
    }
    std::string button() { return view.looks[kUpdateButton].text; }
    static std::string marker() { return settings::in_home("update-auto"); }

    struct Download {
        std::string url;
        std::optional<std::string> sha256;
        std::optional<int64_t> size;
    };

    platform::ManualClock clock{1000.0, 1.8e9};
    platform::ScopedClock use_clock{clock};
    FakeTable table;
    FakeView view;
    UpdateServices services;
    std::unique_ptr<UpdateFlow> flow;
    std::atomic<int> checks = 0;
    std::mutex lock;
    std::condition_variable released;
    bool held = false;
    bool check_fails = false;
    std::optional<json::Value> offered;
    std::vector<Download> downloads;
    std::string download_error, install_error;
    std::vector<std::string> started;
    int ended = 0;
};

// A link planted at the marker's name is replaced, never written through.
TEST_F(UpdateFlowTest, TheMarkerIsNeverWrittenThroughALinkAtItsName) {
    offered = record(R"({"version": "1.8", "url": "https://example.com/setup.exe"})");
    const auto install = [this] {
        flow = std::make_unique<UpdateFlow>(view, view.update, table, services);
        view.answers = {true};
        flow->check_update_clicked();
        settle();
    };
    for (const auto& [planted, bytes] : platform::testing::written_over_links(marker(), install)) {
        EXPECT_EQ(bytes, kVersion) << platform::testing::planted_name(planted);
    }
}

TEST_F(UpdateFlowTest, StartUpArmsItsTwoSteps) {
    flow->start();
    const auto calls = view.calls->take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].delay_ms, 2500);
    EXPECT_EQ(calls[1].delay_ms, 4000);
}

TEST_F(UpdateFlowTest, TheFirstStartOfANewVersionRecordsItAndRestartsClaudeWhenItShould) {
    const struct {
        const char* what;
        std::string previous;
        bool marker, connected, running, answer;
        bool asked, restarted;
    } cases[] = {
        {"fresh install", "", false, true, true, true, false, false},
        {"unattended update", "1.7.6", true, true, true, false, false, true},
        {"unattended, Claude closed", "1.7.6", true, true, false, true, false, false},
        {"unattended, Claude disconnected", "1.7.6", true, false, true, true, false, false},
        {"by hand, yes", "1.7.6", false, true, true, true, true, true},
        {"by hand, no", "1.7.6", false, true, true, false, true, false},
        {"by hand, Claude closed", "1.7.6", false, true, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store([&](settings::Settings& s) { s.last_version = c.previous; });
        if (c.marker) {
            write(marker(), "1.7.6");
        }
        table["claude"].in_config = c.connected;
        table["claude"].running = c.running;
        table["claude"].restarts_after_update = 0;
        view.messages.clear();
        view.answers = {c.answer};
        flow->after_update();
        settle();
        EXPECT_EQ(settings::Settings::load().last_version, kVersion);
        EXPECT_FALSE(platform::file_exists(marker()));
        EXPECT_EQ(table["claude"].restarts_after_update, c.restarted ? 1 : 0);
        if (c.asked) {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(view.messages[0], "ask: Đã cập nhật Halvenor Deskbridge lên bản " + kVersion +
                                            ".\n\nMở lại Claude Desktop để Claude dùng bản mới? "
                                            "Các cuộc trò chuyện vẫn được giữ.");
        } else {
            EXPECT_TRUE(view.messages.empty());
        }
    }
}

TEST_F(UpdateFlowTest, TheSameVersionOrAnUnreadableSettingsFileChangesNothing) {
    table["claude"].in_config = table["claude"].running = true;
    write(marker(), "1.7.6");
    flow->after_update();
    EXPECT_TRUE(platform::file_exists(marker()));  // kept for a start that sees a change

    write(settings::settings_file(), "{ not json");
    flow->after_update();
    settle();
    EXPECT_EQ(platform::read_file(settings::settings_file()).bytes, "{ not json");
    EXPECT_TRUE(platform::file_exists(marker()));
    EXPECT_EQ(table["claude"].restarts_after_update, 0);
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(UpdateFlowTest, TheAutomaticCheckRunsTwentyHoursAfterTheLastOrWhenItLiesAhead) {
    const double now = clock.wall();
    const struct {
        double last;
        bool runs;
    } cases[] = {{0.0, true},       {now - 72000, true}, {now - 71999, false},
                 {now - 10, false}, {now + 1, true},     {now + 100000, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(update_check_due(now, c.last), c.runs) << c.last - now;
        store([&](settings::Settings& s) { s.last_update_check = c.last; });
        checks = 0;
        flow->auto_check_update();
        settle();
        EXPECT_EQ(checks, c.runs ? 1 : 0) << c.last - now;
        if (c.runs) {
            EXPECT_EQ(settings::Settings::load().last_update_check, now);
        }
    }
    // An automatic check that finds nothing, or fails, shows nothing.
    check_fails = true;
    store([](settings::Settings& s) { s.last_update_check = 0; });
    flow->auto_check_update();
    settle();
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.looks.count(kUpdateButton), 1u);  // set back to rest only
    EXPECT_EQ(button(), version_button_text());
}

TEST_F(UpdateFlowTest, AManualCheckShowsItsProgressAndItsResult) {
    hold_checks();
    flow->check_update_clicked();
    EXPECT_EQ(button(), "Đang kiểm tra cập nhật...");
    EXPECT_TRUE(flow->checking());
    release();
    settle();
    EXPECT_EQ(button(), "Phiên bản " + kVersion + "  ·  Kiểm tra cập nhật");
    EXPECT_EQ(view.looks[kUpdateButton], version_button_look(version_button_text()));
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"info: Bạn đang dùng bản mới nhất (" + kVersion + ")."});
    EXPECT_EQ(settings::Settings::load().last_update_check, clock.wall());

    check_fails = true;
    view.messages.clear();
    flow->check_update_clicked();
    settle();
    EXPECT_EQ(view.messages,
              std::vector<std::string>{"error: Không kiểm tra được bản cập nhật. Hãy kiểm tra kết "
                                       "nối mạng rồi thử lại."});
    EXPECT_FALSE(flow->checking());
}

TEST_F(UpdateFlowTest, OneCheckAtATime) {
    hold_checks();
    store([](settings::Settings& s) { s.last_update_check = 0; });
    flow->auto_check_update();
    settle();
    ASSERT_EQ(checks, 1);
    flow->check_update_clicked();  // while the automatic one runs: dropped
    flow->auto_check_update();
    EXPECT_EQ(view.looks.count(kUpdateButton), 0u);
    release();
    settle();
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(view.messages.empty());  // the running check was automatic
}

TEST_F(UpdateFlowTest, TheOfferQuotesTheVersionAndAtMostSixHundredCharactersOfNotes) {
    const std::string tail =
        "\n\nCập nhật ngay? Tự tải, tự cài và tự mở lại (không cần bấm gì thêm). Claude đang mở sẽ "
        "được mở lại để nạp bản mới, các cuộc trò chuyện vẫn được giữ.";
    const std::string head =
        "Đã có bản mới Halvenor Deskbridge 1.8 (bạn đang dùng " + kVersion + ").";
    EXPECT_EQ(offer_text(record(R"({"version": 1.8, "notes": "  \n "})")), head + tail);
    EXPECT_EQ(offer_text(record(R"({"version": "1.8"})")), head + tail);
    std::string notes;
    for (int i = 0; i < 601; ++i) {
        notes += "ệ";
    }
    std::string shown;
    for (int i = 0; i < 600; ++i) {
        shown += "ệ";
    }
    EXPECT_EQ(offer_text(record(R"({"version": "1.8", "notes": " )" + notes + R"( "})")),
              head + "\n\nThay đổi:\n" + shown + tail);
    EXPECT_EQ(offer_text(record(R"({})")),
              "Đã có bản mới Halvenor Deskbridge  (bạn đang dùng " + kVersion + ")." + tail);
}

TEST_F(UpdateFlowTest, ProgressShowsWholePercentsAndKilobytes) {
    const DownloadProgress quarter = download_progress(1310720, 5242880);
    EXPECT_DOUBLE_EQ(quarter.fraction, 0.25);
    EXPECT_EQ(quarter.label, "25%  (1280 KB)");
    const DownloadProgress unknown = download_progress(2047, 0);
    EXPECT_DOUBLE_EQ(unknown.fraction, 0.0);
    EXPECT_EQ(unknown.label, "0%  (1 KB)");
    EXPECT_EQ(download_progress(999, 1000).label, "99%  (0 KB)");
}

TEST_F(UpdateFlowTest, AnAcceptedOfferDownloadsInstallsAndEndsThePanel) {
    offered = record(R"({"version": "1.8", "url": "https://example.com/setup.exe",
                         "sha256": "AB12", "size": 5242880, "notes": "Mới"})");
    view.answers = {true};
    flow->check_update_clicked();
    const std::vector<Posted> later = settle();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].starts_with("ask: Đã có bản mới Halvenor Deskbridge 1.8"));
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].url, "https://example.com/setup.exe");
    EXPECT_EQ(downloads[0].sha256, "AB12");
    EXPECT_EQ(downloads[0].size, 5242880);
    EXPECT_EQ(view.update.events, (std::vector<std::string>{"download: Đang tải bản 1.8...",
                                                            "progress: 0.250000 25%  (1280 KB)",
                                                            "closed", "updating"}));
    EXPECT_EQ(started, std::vector<std::string>{"C:\\Temp\\hdb-update-1\\setup.exe"});
    EXPECT_EQ(platform::read_file(marker()).bytes, kVersion);

    // While it ends, no other check starts.
    flow->check_update_clicked();
    EXPECT_FALSE(flow->checking());

    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].delay_ms, 1200);
    EXPECT_EQ(ended, 0);
    later[0].call();
    EXPECT_TRUE(view.tray_stopped);
    EXPECT_TRUE(view.destroyed);
    EXPECT_EQ(ended, 1);
}

TEST_F(UpdateFlowTest, ADeclinedOfferOrOneWithoutAnAddressDoesNothing) {
    offered = record(R"({"version": "1.8", "url": "https://example.com/setup.exe"})");
    view.answers = {false};
    flow->check_update_clicked();
    settle();
    EXPECT_TRUE(downloads.empty());
    EXPECT_FALSE(flow->updating());

    offered = record(R"({"version": "1.8", "url": 7})");
    view.answers = {true};
    flow->check_update_clicked();
    settle();
    EXPECT_TRUE(downloads.empty());
    EXPECT_TRUE(view.update.events.empty());
    EXPECT_FALSE(flow->updating());
}

TEST_F(UpdateFlowTest, AFailedDownloadOffersTheBrowserOnlyForHttpsAddresses) {
    download_error = "Bộ cài tải về sai mã băm SHA-256 (có thể bị hỏng hoặc bị chèn), đã bỏ.";
    view.answers = {true, true};
    flow->offer_update(record(R"({"version": "1.8", "url": "https://example.com/setup.exe"})"));
    EXPECT_TRUE(flow->updating());
    settle();
    EXPECT_EQ(view.messages.back(), "ask: Không tải được bản cập nhật (" + download_error +
                                        ").\n\nMở trang tải trên trình duyệt để tải bằng tay?");
    EXPECT_EQ(view.urls, std::vector<std::string>{"https://example.com/setup.exe"});
    EXPECT_EQ(view.update.events.back(), "closed");
    EXPECT_FALSE(flow->updating());

    // The service's address is not opened unless it is a secure web address.
    download_error = "Đường dẫn tải không phải HTTPS, không an toàn.";
    for (const char* url : {"http://example.com/setup.exe", "file:///C:/Windows/System32/calc.exe",
                            "javascript:alert(1)"}) {
        view.urls.clear();
        view.answers = {true, true};
        flow->download_update(record(std::string(R"({"version": "1.8", "url": ")") + url + "\"}"));
        settle();
        EXPECT_TRUE(view.urls.empty()) << url;
        EXPECT_EQ(view.messages.back(),
                  "error: Không tải được bản cập nhật (" + download_error + ").");
    }
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(platform::file_exists(marker()));
}

TEST_F(UpdateFlowTest, AnInstallerThatIsRefusedLeavesThePanelRunning) {
    install_error = "Bộ cài không có chữ ký số hợp lệ nên không chạy (No signature).";
    view.answers = {true};
    flow->offer_update(record(R"({"version": "1.8", "url": "https://example.com/setup.exe",
                                  "sha256": "ab"})"));
    EXPECT_TRUE(settle(5000).empty());
    EXPECT_EQ(view.messages.back(), "error: Không cài được bản cập nhật: " + install_error +
                                        "\n\nTệp đã tải ở: C:\\Temp\\hdb-update-1\\setup.exe");
    EXPECT_FALSE(platform::file_exists(marker()));
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(view.destroyed);
    EXPECT_FALSE(flow->updating());
    flow->check_update_clicked();  // a new check may start again
    settle();
    EXPECT_EQ(checks, 1);
}

TEST_F(UpdateFlowTest, OneUpdateAtATime) {
    offered =
        record(R"({"version": "1.8", "url": "https://example.com/setup.exe", "sha256": "ab"})");
    view.answers = {false};
    flow->offer_update(*offered);
    // An offer taken while a download runs is not offered again.
    hold_checks();
    download_error = "mạng chậm";
    view.answers = {true};
    flow->offer_update(*offered);
    EXPECT_TRUE(flow->updating());
    flow->offer_update(*offered);
    flow->check_update_clicked();
    EXPECT_EQ(view.messages.size(), 2u);  // the declined offer and the taken one
    EXPECT_FALSE(flow->checking());
    settle();
    EXPECT_EQ(downloads.size(), 1u);
    EXPECT_EQ(checks, 0);
}

TEST_F(UpdateFlowTest, ThePanelsStartArmsTheUpdateStepsAfterItsHeartbeat) {
    PanelServices panel_services;
    panel_services.update = services;
    panel_services.today = [] { return std::string("2026-12-19"); };
    Panel panel(view, table, panel_services);
    panel.start();
    std::vector<int> delays;
    for (const Posted& p : settle(100)) {
        delays.push_back(p.delay_ms);
        if (p.delay_ms == kAfterUpdateMs || p.delay_ms == kAutoCheckMs) {
            p.call();
        }
    }
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(delays, (std::vector<int>{200, 800, 2500, 4000}));
    settle();
    EXPECT_EQ(checks, 1);  // never checked before: due at once
    panel.quit_app();
    view.calls->gone = true;  // the first poll's answer may still come: not for a panel gone
}

TEST_F(UpdateFlowTest, ThePanelsVersionButtonStartsAManualCheck) {
    PanelServices panel_services;
    panel_services.update = services;
    panel_services.today = [] { return std::string("2026-12-19"); };
    Panel panel(view, table, panel_services);
    panel.run({Command::Kind::CheckUpdate});
    EXPECT_EQ(button(), "Đang kiểm tra cập nhật...");
    settle();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(view.messages.back(), "info: Bạn đang dùng bản mới nhất (" + kVersion + ").");
}

}  // namespace
}  // namespace hdb::gui
