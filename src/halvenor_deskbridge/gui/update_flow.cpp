// The panel's update flow on the window thread and the workers it starts.
#include "gui/update_flow.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "gui/connection.h"
#include "gui/worker.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "settings/settings.h"
#include "text/trim.h"
#include "text/utf.h"
#include "updater/installer.h"
#include "updater/update_check.h"

namespace hdb::gui {

namespace {

constexpr Colour kVersionText = 0x9C8CC4;
const std::string kVersion(settings::kAppVersion);

std::string field_text(const json::Value& record, std::string_view key) {
    const json::Value* value = record.get(key);
    return value != nullptr && value->is_string() ? value->as_string() : std::string();
}

// Only a secure web address goes to the browser.
bool is_https_address(const std::string& url) {
    return text::to_lower(url.substr(0, 8)) == "https://";
}

}  // namespace

std::string version_button_text() {
    return "Phiên bản " + kVersion + "  ·  Kiểm tra cập nhật";
}

Look version_button_look(const std::string& text) {
    Look look;
    look.text = text;
    look.text_colour = kVersionText;
    look.hover = kNavy2;
    look.command = {Command::Kind::CheckUpdate};
    return look;
}

bool update_check_due(double now, double last_check) {
    const double since = now - last_check;
    return since < 0 || since >= kAutoCheckEverySeconds;
}

DownloadProgress download_progress(uint64_t got, uint64_t total) {
    DownloadProgress progress;
    progress.fraction = total == 0 ? 0.0 : static_cast<double>(got) / static_cast<double>(total);
    const auto percent = static_cast<int64_t>(progress.fraction * 100);
    progress.label = std::to_string(percent) + "%  (" + std::to_string(got / 1024) + " KB)";
    return progress;
}

std::string offer_text(const json::Value& latest) {
    const std::string notes = text::trim(field_text(latest, "notes"));
    std::string question = "Đã có bản mới Halvenor Deskbridge " +
                           updater::version_text(latest.get("version")) + " (bạn đang dùng " +
                           kVersion + ").";
    if (!notes.empty()) {
        question += "\n\nThay đổi:\n" + text::cut(notes, kNotesShown);
    }
    return question +
           "\n\nCập nhật ngay? Tự tải, tự cài và tự mở lại (không cần bấm gì thêm). Claude đang mở "
           "sẽ được mở lại để nạp bản mới, các cuộc trò chuyện vẫn được giữ.";
}

UpdateServices UpdateServices::installed() {
    UpdateServices services;
    services.check = [] { return updater::check_update(); };
    services.download = [](const std::string& url, const std::optional<std::string>& sha256,
                           std::optional<int64_t> size,
                           std::function<void(uint64_t, uint64_t)> progress) {
        return updater::download_installer(url, sha256, size, progress);
    };
    services.run_installer = [](const std::string& path) { return updater::run_installer(path); };
    services.end_process = [] { std::_Exit(0); };
    return services;
}

UpdateFlow::UpdateFlow(PanelView& view, UpdateWindows& windows, const ClientTable& clients,
                       UpdateServices services)
    : view_(view),
      windows_(windows),
      clients_(clients),
      services_(std::move(services)),
      dispatcher_(view.dispatcher()) {}

void UpdateFlow::post(std::function<void()> call, int delay_ms) {
    dispatcher_->post(std::move(call), delay_ms);
}

void UpdateFlow::start() {
    post([this] { after_update(); }, kAfterUpdateMs);
    post([this] { auto_check_update(); }, kAutoCheckMs);
}

void UpdateFlow::set_button(const std::string& text) {
    try {
        view_.apply(kUpdateButton, version_button_look(text));
    } catch (const std::exception& error) {
        std::cerr << "version button: " << error.what() << '\n';
    }
}

void UpdateFlow::after_update() {
    const std::string previous = settings::Settings::load().last_version;
    if (previous == kVersion) {
        return;  // a marker, if any, waits for a start that sees a change
    }
    try {
        change_settings([](settings::Settings& s) { s.last_version = kVersion; });
    } catch (const std::exception& error) {
        std::cerr << "recording the version: " << error.what() << '\n';
        return;
    }
    const std::string marker = settings::in_home(kUpdateMarker);
    const bool unattended = platform::file_exists(marker);
    platform::remove_file(marker);

    const ClientRecord claude = clients_.record("claude");
    const auto restart = [claude] {
        if (claude.restart_after_update) {
            start_worker("Claude Desktop restart", claude.restart_after_update);
        }
    };
    if (unattended && claude.is_installed() && claude.running()) {
        restart();
        return;
    }
    if (!previous.empty() && claude.is_installed() && claude.running() &&
        view_.ask("Đã cập nhật Halvenor Deskbridge lên bản " + kVersion +
                  ".\n\nMở lại Claude Desktop để Claude dùng bản mới? Các cuộc trò chuyện vẫn "
                  "được giữ.")) {
        restart();
    }
}

void UpdateFlow::auto_check_update() {
    const settings::Settings s = settings::Settings::load();
    if (update_check_due(platform::clock().wall(), s.last_update_check)) {
        do_update_check(false);
    }
}

void UpdateFlow::check_update_clicked() {
    do_update_check(true);
}

void UpdateFlow::do_update_check(bool manual) {
    if (checking_ || updating_) {
        return;
    }
    checking_ = true;
    if (manual) {
        set_button("Đang kiểm tra cập nhật...");
    }
    start_worker("update check", [check = services_.check, dispatcher = dispatcher_, manual, this] {
        std::optional<json::Value> latest;
        bool failed = false;
        try {
            latest = check();
        } catch (const std::exception& error) {
            std::cerr << "update check: " << error.what() << '\n';
            failed = true;
        } catch (...) {
            failed = true;
        }
        // Whatever came of it, the next automatic check waits 20 hours.
        try {
            change_settings(
                [](settings::Settings& s) { s.last_update_check = platform::clock().wall(); });
        } catch (const std::exception& error) {
            std::cerr << "recording the update check: " << error.what() << '\n';
        }
        dispatcher->post([this, latest, manual, failed] { update_done(latest, manual, failed); });
    });
}

void UpdateFlow::update_done(const std::optional<json::Value>& latest, bool manual, bool failed) {
    checking_ = false;
    set_button(version_button_text());
    if (latest) {
        offer_update(*latest);
        return;
    }
    if (!manual) {
        return;
    }
    if (failed) {
        view_.error("Không kiểm tra được bản cập nhật. Hãy kiểm tra kết nối mạng rồi thử lại.");
    } else {
        view_.info("Bạn đang dùng bản mới nhất (" + kVersion + ").");
    }
}

void UpdateFlow::offer_update(const json::Value& latest) {
    if (updating_) {
        return;
    }
    // Taken from the question on: a check that ends meanwhile offers nothing.
    updating_ = true;
    if (!view_.ask(offer_text(latest))) {
        updating_ = false;
        return;
    }
    download_update(latest);
}

void UpdateFlow::download_update(const json::Value& latest) {
    const std::string url = field_text(latest, "url");
    if (url.empty()) {
        updating_ = false;
        return;
    }
    const json::Value* sha256 = latest.get("sha256");
    const json::Value* size = latest.get("size");
    const std::optional<std::string> digest = sha256 != nullptr && sha256->is_string()
                                                  ? std::optional(sha256->as_string())
                                                  : std::nullopt;
    const std::optional<int64_t> bytes =
        size != nullptr && size->is_int() ? std::optional(size->as_int()) : std::nullopt;
    windows_.open_download("Đang tải bản " + updater::version_text(latest.get("version")) + "...");
    start_worker("update download", [download = services_.download, dispatcher = dispatcher_, url,
                                     digest, bytes, this] {
        const auto on_progress = [dispatcher, this](uint64_t got, uint64_t total) {
            const DownloadProgress progress = download_progress(got, total);
            dispatcher->post([this, progress] {
                windows_.set_download_progress(progress.fraction, progress.label);
            });
        };
        try {
            const std::string path = download(url, digest, bytes, on_progress);
            dispatcher->post([this, path] { run_update(path); });
        } catch (const std::exception& error) {
            dispatcher->post([this, url, message = std::string(error.what())] {
                download_failed(url, message);
            });
        }
    });
}

void UpdateFlow::download_failed(const std::string& url, const std::string& error) {
    windows_.close_download();
    updating_ = false;
    if (!is_https_address(url)) {
        view_.error("Không tải được bản cập nhật (" + error + ").");
        return;
    }
    if (view_.ask("Không tải được bản cập nhật (" + error +
                  ").\n\nMở trang tải trên trình duyệt để tải bằng tay?")) {
        view_.open_url(url);
    }
}

void UpdateFlow::run_update(const std::string& path) {
    windows_.close_download();
    std::string answer;
    try {
        answer = services_.run_installer(path);
    } catch (const std::exception& error) {
        updating_ = false;
        view_.error("Không cài được bản cập nhật: " + std::string(error.what()) +
                    "\n\nTệp đã tải ở: " + path);
        return;
    }
    if (answer != "silent") {
        updating_ = false;
        return;
    }
    try {
        settings::ensure_home();
        if (!platform::replace_file(settings::in_home(kUpdateMarker), kVersion)) {
            std::cerr << "update marker not written\n";
        }
    } catch (const std::exception& error) {
        std::cerr << "update marker: " << error.what() << '\n';
    }
    try {
        windows_.show_updating();
    } catch (const std::exception& error) {
        std::cerr << "updating window: " << error.what() << '\n';
    }
    post([this] { quit_for_update(); }, kQuitForUpdateMs);
}

void UpdateFlow::quit_for_update() {
    try {
        view_.stop_tray();
    } catch (const std::exception& error) {
        std::cerr << "tray icon: " << error.what() << '\n';
    }
    try {
        view_.destroy();
    } catch (const std::exception& error) {
        std::cerr << "window: " << error.what() << '\n';
    }
    services_.end_process();
}

}  // namespace hdb::gui
