#pragma once
// A data folder of the tests' own, a client table whose clients are plain
// records, and a view that records what the panel does to it.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "gui/clients.h"
#include "gui/pages.h"
#include "gui/panel_view.h"
#include "gui/worker.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "settings/home.h"
#include "settings_testing/data_folder.h"

namespace hdb::gui {

// The test program's data folder, created empty before each test and
// emptied after it.
class GuiHome : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        settings::ensure_home();
    }
    void TearDown() override { settings::testing::empty_test_home(); }
    static void write(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(platform::write_file(path, bytes));
    }
};

// One client as the fake registration sees it: its entry, and the
// disconnect marker in the real data folder, as the modules keep them.
struct FakeClient {
    std::string key;
    bool in_config = false;
    bool has_app = true;
    bool running = false;
    std::optional<double> age;
    SignIn session;
    std::vector<std::string> leftover;
    std::optional<ConfigError> fails;  // install and uninstall throw this
    std::string open_error;
    int installs = 0;
    int uninstalls = 0;
    std::atomic<int> restarts_after_update = 0;
    std::vector<std::pair<bool, bool>> opens;  // (new_chat, restart)
    std::mutex mutex;

    bool marker() const { return platform::file_exists(settings::disconnect_file(key)); }
};

class FakeTable : public ClientTable {
  public:
    FakeTable() {
        for (const char* key : {"claude", "chatgpt", "antigravity"}) {
            clients_[key] = std::make_shared<FakeClient>();
            clients_[key]->key = key;
        }
    }
    FakeClient& operator[](const std::string& key) { return *clients_.at(key); }

    ClientRecord record(const std::string& key) const override {
        const std::string k = key == "chatgpt" || key == "antigravity" ? key : "claude";
        const auto c = clients_.at(k);
        ClientRecord r;
        r.key = k;
        r.name = k == "claude" ? "Claude Desktop" : k == "chatgpt" ? "ChatGPT (Codex)" : "Google Antigravity";
        r.short_name = k == "claude" ? "Claude" : k == "chatgpt" ? "ChatGPT" : "Antigravity";
        r.download = "https://example.com/" + k;
        r.is_installed = [c] { return c->in_config && !c->marker(); };
        r.in_config = [c] { return c->in_config; };
        r.has_app = [c] { return c->has_app; };
        r.running = [c] { return c->running; };
        r.leftover = [c] { return c->leftover; };
        r.config_path = [k] { return "C:\\config\\" + k + ".json"; };
        r.install = [c] {
            if (c->fails) {
                throw *c->fails;
            }
            ++c->installs;
            c->in_config = true;
            platform::remove_file(settings::disconnect_file(c->key));
        };
        r.uninstall = [c] {
            platform::write_file(settings::disconnect_file(c->key), "");
            if (c->fails) {
                throw *c->fails;
            }
            ++c->uninstalls;
            c->in_config = false;
        };
        r.open = [c](bool new_chat, bool restart) {
            const std::lock_guard lock(c->mutex);
            c->opens.emplace_back(new_chat, restart);
            if (!c->open_error.empty()) {
                throw std::runtime_error(c->open_error);
            }
        };
        if (k == "claude") {
            r.age = [c] { return c->age; };
            r.session = [c] { return c->session; };
            r.restart_after_update = [c] { ++c->restarts_after_update; };
        }
        return r;
    }
    std::vector<OfferedClient> visible() const override {
        return {{"claude", "Claude Desktop"},
                {"chatgpt", "ChatGPT (qua Codex)"},
                {"antigravity", "Google Antigravity"}};
    }

  private:
    std::map<std::string, std::shared_ptr<FakeClient>> clients_;
};

struct Posted {
    std::function<void()> call;
    int delay_ms = 0;
};

class FakeDispatcher : public Dispatcher {
  public:
    bool post(std::function<void()> call, int delay_ms) override {
        const std::lock_guard lock(mutex_);
        if (gone) {
            return false;
        }
        queue_.push_back({std::move(call), delay_ms});
        return true;
    }
    // Takes every call scheduled so far.
    std::vector<Posted> take() {
        const std::lock_guard lock(mutex_);
        std::vector<Posted> all(queue_.begin(), queue_.end());
        queue_.clear();
        return all;
    }
    std::atomic<bool> gone = false;

  private:
    std::mutex mutex_;
    std::deque<Posted> queue_;
};

// Runs what was scheduled, as the window thread would, until nothing with a
// delay of at most `horizon_ms` is left, waiting for workers; with
// `all_workers`, until every worker has finished too, however slow the
// machine (workers read the fixture's fakes). Returns the calls scheduled
// for later.
inline std::vector<Posted> run_scheduled(FakeDispatcher& dispatcher, int horizon_ms,
                                         bool all_workers = false) {
    std::vector<Posted> later;
    for (int round = 0, quiet = 0;
         round < 3000 && (quiet < 5 || (all_workers && running_workers() > 0)); ++round) {
        platform::real_clock().sleep(0.01);
        auto calls = dispatcher.take();
        quiet = calls.empty() ? quiet + 1 : 0;
        for (auto& p : calls) {
            if (p.delay_ms <= horizon_ms) {
                p.call();
            } else {
                later.push_back(std::move(p));
            }
        }
    }
    return later;
}

// The update's windows as a list of what was done to them.
class FakeUpdateWindows : public UpdateWindows {
  public:
    std::vector<std::string> events;
    bool download_open = false;
    void open_download(const std::string& heading) override {
        download_open = true;
        events.push_back("download: " + heading);
    }
    void set_download_progress(double fraction, const std::string& label) override {
        if (download_open) {
            events.push_back("progress: " + std::to_string(fraction) + " " + label);
        }
    }
    void close_download() override {
        if (download_open) {
            events.push_back("closed");
        }
        download_open = false;
    }
    void show_updating() override { events.push_back("updating"); }
};

class FakeView : public PanelView {
  public:
    FakeUpdateWindows update;
    std::shared_ptr<FakeDispatcher> calls = std::make_shared<FakeDispatcher>();
    std::map<std::string, Look> looks;
    std::map<std::string, bool> shown;
    std::map<std::string, std::string> texts;  // what the user typed, by widget
    int applies = 0;
    std::map<std::string, int> changes;  // page_changed calls by page
    std::vector<std::string> built, pages, messages, urls, notices;  // pages by name
    std::map<PageKey, WidgetList> widgets;  // the widgets each page was built with
    std::deque<bool> answers;  // for ask and choice, in order; false when empty
    std::function<void(bool)> chat_go;
    bool tray = true, hidden = false, minimised = false, fronted = false, destroyed = false,
         tray_stopped = false;

    std::shared_ptr<Dispatcher> dispatcher() override { return calls; }
    void apply(const std::string& widget, const Look& look) override {
        looks[widget] = look;
        ++applies;
    }
    void set_visible(const std::string& widget, bool s) override {
        shown[widget] = s;
        ++applies;
    }
    std::string text_of(const std::string& widget) const override {
        const auto found = texts.find(widget);
        return found != texts.end() ? found->second : "";
    }
    bool page_built(PageKey key) const override { return widgets.count(key) != 0; }
    void build_page(PageKey key, const WidgetList& list) override {
        built.emplace_back(page(key).name);
        widgets.emplace(key, list);
    }
    void show_page(PageKey key) override { pages.emplace_back(page(key).name); }
    void page_changed(PageKey key) override { ++changes[std::string(page(key).name)]; }
    bool ask(const std::string& m) override { return answer("ask: " + m); }
    void info(const std::string& m) override { messages.push_back("info: " + m); }
    void warn(const std::string& m) override { messages.push_back("warn: " + m); }
    void error(const std::string& m) override { messages.push_back("error: " + m); }
    bool choice(const std::string& text, const std::string& ok, const std::string& cancel) override {
        return answer("choice: " + text + " [" + ok + "|" + cancel + "]");
    }
    void open_chat_dialog(const std::string& q, std::function<void(bool)> go) override {
        messages.push_back("chat: " + q);
        chat_go = std::move(go);
    }
    void open_url(const std::string& url) override { urls.push_back(url); }
    void hide() override { hidden = true; }
    void minimise() override { minimised = true; }
    void front() override { fronted = true; }
    void destroy() override { destroyed = true; }
    UpdateWindows& update_windows() override { return update; }
    bool tray_ok() const override { return tray; }
    void notify(const std::string& text, const std::string& title) override {
        notices.push_back(title + ": " + text);
    }
    void stop_tray() override { tray_stopped = true; }

  private:
    bool answer(const std::string& what) {
        messages.push_back(what);
        if (answers.empty()) {
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace hdb::gui
