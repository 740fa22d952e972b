// The panel's behaviour on the window thread and the workers it starts.
#include <exception>
#include <iostream>

#include "gui/heartbeat.h"
#include "gui/log_reader.h"
#include "gui/panel.h"
#include "gui/worker.h"
#include "platform/files.h"
#include "settings/errors.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "settings/modes.h"
#include "text/trim.h"
#include "tray/tray_menu.h"

namespace hdb::gui {

namespace {

constexpr int kPrebuildFirstMs = 800;
constexpr int kPrebuildStepMs = 300;
constexpr int kOfferDelayMs = 300;
constexpr int kFirstRecheckMs = 8000;
constexpr int kSecondRecheckMs = 20000;
constexpr size_t kSummaryLines = 2000;

const std::string kAppName(settings::kAppName);

Look text_look(const std::string& text, Colour colour) {
    Look look;
    look.text = text;
    look.text_colour = colour;
    return look;
}

// The safety page's window: the panel's view and status.
class PanelSafetyHost : public SafetyHost {
  public:
    explicit PanelSafetyHost(Panel& panel, PanelView& view) : panel_(panel), view_(view) {}
    bool ask(const std::string& message) override { return view_.ask(message); }
    void error(const std::string& message) override { view_.error(message); }
    std::shared_ptr<Dispatcher> dispatcher() override { return view_.dispatcher(); }
    void refresh_status() override { panel_.refresh_status(); }
    void changed() override { view_.page_changed(PageKey::Settings); }

  private:
    Panel& panel_;
    PanelView& view_;
};

}  // namespace

Panel::Panel(PanelView& view, const ClientTable& clients, PanelServices services)
    : view_(view),
      clients_(clients),
      services_(std::move(services)),
      dispatcher_(view.dispatcher()),
      row_keys_(ai_keys(clients)),
      poll_busy_(std::make_shared<std::atomic<bool>>(false)),
      poller_(std::make_shared<StatePoller>(clients)),
      update_(std::make_unique<UpdateFlow>(view, view.update_windows(), clients, services_.update)),

      safety_host_(std::make_unique<PanelSafetyHost>(*this, view)) {
    if (services_.admin_bridge) {
        admin_card_ =
            std::make_unique<AdminCard>(view, services_.admin_bridge, claude_link(clients, *this));
    }
}

Panel::~Panel() {
    tray::stop_listening(show_listener_);
}

void Panel::start() {
    settings::ensure_home();
    show_page(pages().front().key);
    poll_ai_states();
    post([this] { tick(); }, kFirstBeatMs);
    post([this] { prebuild_pages(); }, kPrebuildFirstMs);
    if (services_.update.check) {
        update_->start();
    }
    const std::shared_ptr<Dispatcher> dispatcher = dispatcher_;
    show_listener_ = tray::listen_for_show(
        [dispatcher, this] { dispatcher->post([this] { show_from_tray(); }); });
}

void Panel::post(std::function<void()> call, int delay_ms) {
    dispatcher_->post(std::move(call), delay_ms);
}

void Panel::run(const Command& command) {
    switch (command.kind) {
        case Command::Kind::Stop:
            set_stop(true);
            break;
        case Command::Kind::AllowAgain:
            set_stop(false);
            break;
        case Command::Kind::ToggleClient:
            toggle_ai(command.key);
            break;
        case Command::Kind::UseClient:
            use_client(command.key);
            break;
        case Command::Kind::AskOpen:
            ask_open_ai(command.key, command.restart);
            break;
        case Command::Kind::OpenClient:
            open_ai(command.key, command.restart);
            break;
        case Command::Kind::ShowPage:
            if (const auto key = page_named(command.key)) {
                show_page(*key);
            }
            break;
        case Command::Kind::TestCapture:
            test_capture();
            break;
        case Command::Kind::SplitScreen:
            split_now();
            break;
        case Command::Kind::ShowWindow:
            show_from_tray();
            break;
        case Command::Kind::Quit:
            quit_app();
            break;
        case Command::Kind::CheckUpdate:
            update_->check_update_clicked();
            break;
        case Command::Kind::None:
            break;
        default:
            // The pages' own buttons.
            if (const Page* owner = page_running(command.kind)) {
                owner->run(*this, command);
            }
            break;
    }
}

void Panel::revert_settings() {
    // The new page is made before the old one goes, as the view shows the
    // old one until then.
    std::unique_ptr<SafetyPage> old = renew_safety_page();
    view_.page_changed(PageKey::Settings);
    old.reset();
    show_page(PageKey::Settings);
}

std::unique_ptr<SafetyPage> Panel::renew_safety_page() {
    std::unique_ptr<SafetyPage> fresh =
        std::make_unique<SafetyPage>(*safety_host_, services_.safety);
    safety_.swap(fresh);
    if (admin_card_) {
        admin_card_->build();
    }
    return fresh;
}

void Panel::tick() {
    try {
        refresh_status();
        ++beats_;
        bool waiting = false;
        for (const auto& [key, state] : states_) {
            waiting = waiting || is_waiting_state(state);
        }
        if (beat_polls(beats_, waiting, [this] { return alive_changed(); })) {
            poll_ai_states();
        }
        if (shown_page_ == PageKey::Log) {
            refresh_log();
        }
    } catch (const std::exception& error) {
        std::cerr << "heartbeat: " << error.what() << '\n';
    }
    post([this] { tick(); }, kBeatMs);
}

void Panel::cfg(const std::string& widget, const Look& look) {
    const auto found = looks_.find(widget);
    if (found != looks_.end() && found->second == look) {
        return;
    }
    looks_[widget] = look;
    view_.apply(widget, look);
}

void Panel::set_visible(const std::string& widget, bool shown) {
    const auto found = shown_.find(widget);
    if (found != shown_.end() && found->second == shown) {
        return;
    }
    shown_[widget] = shown;
    view_.set_visible(widget, shown);
}

std::string Panel::ai_state(const std::string& key) const {
    const auto found = states_.find(key);
    if (found != states_.end()) {
        return found->second;
    }
    return std::string(clients_.record(key).is_installed() ? kClosed : kOff);
}

void Panel::refresh_status() {
    StatusInputs in;
    in.stopped = settings::is_stopped();
    for (const auto& key : row_keys_) {
        in.states.emplace_back(key, ai_state(key));
    }
    const settings::Settings s = settings::Settings::load();
    in.working = s.working_ai();
    in.short_name = [this](const std::string& key) { return clients_.record(key).short_name; };

    const StatusCard card = status_card(in);
    cfg(widget::kStatusCard, card.card);
    cfg(widget::kStatusTitle, card.title);
    cfg(widget::kStatusDesc, card.desc);
    cfg(widget::kStopButton, card.button);
    cfg(widget::kSideStatus, card.side);
    for (const auto& row : client_rows(in, row_keys_)) {
        cfg(widget::kRowLabel + row.key, row.label);
        set_visible(widget::kRowUse + row.key, row.use_visible);
        cfg(widget::kRowButton + row.key, row.button);
    }
    cfg(widget::kModeLabel, text_look(ask_mode_label(settings::ask_mode(s)), kText));

    const auto damage = settings::damaged_settings();
    const std::string notice = damage ? settings_notice(*damage) : "";
    cfg(widget::kSettingsNotice, text_look(notice, kRed));
    set_visible(widget::kSettingsNotice, !notice.empty());

    const std::string today = services_.today();
    const auto log_key = std::make_tuple(platform::file_size(settings::log_file()).value_or(0),
                                         platform::file_mtime_ns(settings::log_file()).value_or(0),
                                         today);
    if (status_log_key_ == log_key) {
        return;
    }
    status_log_key_ = log_key;
    const LogSummary summary = summarise_log(read_log(kSummaryLines), today);
    cfg(widget::kCountLabel, text_look(summary.count, kBlue));
    cfg(widget::kLastLabel, text_look(summary.last, kMuted));
    cfg(widget::kRecentBox, text_look(summary.recent, kText));
}

void Panel::poll_ai_states() {
    if (poll_busy_->exchange(true)) {
        return;
    }
    start_worker("client poll", [poller = poller_, busy = poll_busy_, dispatcher = dispatcher_,
                                 this] {
        StateMap states;
        try {
            states = poller->poll_all();
        } catch (...) {
            *busy = false;
            throw;
        }
        const bool posted = dispatcher->post([this, states = std::move(states)] {
            states_ = states;
            *poll_busy_ = false;
            refresh_status();
        });
        if (!posted) {
            *busy = false;
        }
    });
}

bool Panel::alive_changed() {
    std::vector<int64_t> signature = alive_signature(row_keys_);
    const bool changed = !alive_signature_ || *alive_signature_ != signature;
    alive_signature_ = std::move(signature);
    return changed;
}

void Panel::set_stop(bool stopped) {
    try {
        settings::set_stopped(stopped);
    } catch (const std::exception& error) {
        view_.error(std::string(stopped ? "Không bật được dừng khẩn cấp:\n"
                                        : "Không tắt được dừng khẩn cấp:\n") +
                    error.what());
        return;
    }
    refresh_status();
}

void Panel::toggle_ai(const std::string& key) {
    const ClientRecord record = clients_.record(key);
    try {
        if (record.is_installed()) {
            if (!view_.ask("Gỡ " + kAppName + " khỏi " + record.name + "?")) {
                return;
            }
            {
                const std::lock_guard lock(registration_lock());
                record.uninstall();
                remember_connected(key, false);
            }
            states_[key] = std::string(kOff);
            refresh_status();
            const std::vector<std::string> left = record.leftover();
            if (!left.empty()) {
                view_.warn(record.short_name +
                           " đã bị chặn điều khiển máy, nhưng chưa xoá được cấu hình ở:\n" +
                           text::join(left, "\n"));
            } else {
                view_.info("Đã gỡ kết nối. " + record.short_name +
                           " không điều khiển được máy nữa, kể cả trong khung chat đang mở.");
            }
            poll_ai_states();
            return;
        }
        const std::lock_guard lock(registration_lock());
        record.install();
        remember_connected(key, true);
    } catch (const ConfigError& error) {
        if (error.format()) {
            view_.error("File cấu hình " + record.short_name + " bị lỗi định dạng, hãy kiểm tra:\n" +
                        record.config_path() + "\n\n" + error.what());
        } else {
            view_.error(std::string("Không ghi được file cấu hình:\n") + error.what());
        }
        return;
    } catch (const SettingsUnsafe& error) {
        view_.error(error.what());
        return;
    } catch (const settings::FileError& error) {
        view_.error(std::string("Không ghi được file cấu hình:\n") + error.what());
        return;
    }
    states_[key] = std::string(kClosed);
    refresh_status();
    poll_ai_states();
    after_connect(key);
}

void Panel::after_connect(const std::string& key) {
    const ClientRecord record = clients_.record(key);
    const std::string hint =
        key == "claude" ? "\n\nLần đầu dùng, Claude sẽ hỏi quyền 1 lần: hãy bấm Always allow." : "";
    if (!record.has_app()) {
        if (view_.choice("Đã kết nối.\n\nMáy chưa cài " + record.name +
                             ". Cài xong, đăng nhập là dùng được.",
                         "Tải " + record.short_name, "Để sau")) {
            view_.open_url(record.download);
        }
        return;
    }
    if (record.running()) {
        if (view_.choice("Đã kết nối với " + record.short_name + ".\n\nMở lại " +
                             record.short_name + " để bắt đầu dùng." + hint,
                         "Mở lại " + record.short_name, "Để sau")) {
            open_ai(key, true);
        }
        return;
    }
    if (view_.choice("Đã kết nối với " + record.short_name + "." + hint, "Mở " + record.short_name,
                     "Để sau")) {
        open_ai(key, false);
    }
}

void Panel::open_ai(const std::string& key, bool restart, bool new_chat) {
    const ClientRecord record = clients_.record(key);
    const auto state = states_.find(key);
    if (!restart && state != states_.end() && state->second == kReload) {
        restart = true;
    }
    start_worker("open client", [record, restart, new_chat, dispatcher = dispatcher_, this] {
        std::string message;
        try {
            record.open(new_chat, restart);
        } catch (const std::exception& error) {
            message = "Không mở được " + record.name + " (" + error.what() + "). Hãy mở " +
                      record.short_name + " bằng tay.";
        }
        if (!message.empty()) {
            dispatcher->post([this, message] { view_.info(message); });
        }
        dispatcher->post([this] { poll_ai_states(); }, kFirstRecheckMs);
        dispatcher->post([this] { poll_ai_states(); }, kSecondRecheckMs);
    });
}

void Panel::ask_open_ai(const std::string& key, bool restart, const std::string& intro) {
    const ClientRecord record = clients_.record(key);
    if (!record.has_app()) {
        if (view_.choice("Máy chưa cài " + record.name + ".", "Tải " + record.short_name, "Để sau")) {
            view_.open_url(record.download);
        }
        return;
    }
    view_.open_chat_dialog(intro + "Mở " + record.short_name + " ở khung chat nào?",
                           [this, key, restart](bool new_chat) { open_ai(key, restart, new_chat); });
}

void Panel::use_client(const std::string& key) {
    try {
        use_ai(key);
    } catch (const std::exception& error) {
        view_.error(error.what());
        return;
    }
    refresh_status();
}

void Panel::split_now() {
    cfg(widget::kSplitLabel, text_look("Đang xếp cửa sổ...", kMuted));
    start_worker("split screen", [arrange = services_.arrange, dispatcher = dispatcher_, this] {
        const std::string result = arrange();
        const bool done = result.starts_with("Đã");
        dispatcher->post([this, result, done] {
            cfg(widget::kSplitLabel,
                done ? text_look("✔ " + result, kGreen) : text_look("⚠ " + result, kGold));
        });
    });
}

void Panel::test_capture() {
    const Readiness verdict = check_readiness(services_.capture_first_monitor, services_.recognize,
                                              services_.has_vietnamese);
    if (verdict.offer_vietnamese) {
        post([this] { offer_vietnamese(); }, kOfferDelayMs);
    }
    cfg(widget::kCheckLabel, text_look(verdict.text, verdict.colour));
}

void Panel::offer_vietnamese() {
    if (!view_.ask(kOfferVietnamese)) {
        return;
    }
    try {
        services_.install_vietnamese();
    } catch (const std::exception& error) {
        view_.error(std::string("Không cài được (") + error.what() +
                    "). Hãy cài bằng tay theo hướng dẫn ở trên.");
    }
}

WidgetList Panel::widgets_of(PageKey key) const {
    const Page& p = page(key);
    return p.build(p, PageContext{clients_.visible()});
}

void Panel::build_page(PageKey key) {
    if (const auto built = page(key).built) {
        built(*this);
    }
    view_.build_page(key, widgets_of(key));
}

void Panel::show_page(PageKey key) {
    if (!view_.page_built(key)) {
        build_page(key);
    }
    view_.show_page(key);
    shown_page_ = key;
    if (const auto shown = page(key).shown) {
        shown(*this);
    }
}

void Panel::prebuild_pages() {
    // The first page is built when it is first shown, at start.
    std::vector<PageKey> missing;
    for (const Page& p : pages().subspan(1)) {
        if (!view_.page_built(p.key)) {
            missing.push_back(p.key);
        }
    }
    if (missing.empty()) {
        return;
    }
    try {
        build_page(missing.front());
    } catch (const std::exception& error) {
        std::cerr << "page " << page(missing.front()).name << ": " << error.what() << '\n';
    }
    if (missing.size() > 1) {
        post([this] { prebuild_pages(); }, kPrebuildStepMs);
    }
}

void Panel::hide_to_tray() {
    if (!view_.tray_ok()) {
        view_.minimise();
        return;
    }
    view_.hide();
    if (tray::first_hide()) {
        view_.notify(std::string(tray::kHideNotice), kAppName);
    }
}

void Panel::show_from_tray() {
    view_.front();
}

void Panel::quit_app() {
    view_.stop_tray();
    tray::stop_listening(show_listener_);
    view_.destroy();
}

}  // namespace hdb::gui
