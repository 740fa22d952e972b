// The connection-state machine, the repair and the settings changes.
#include <algorithm>
#include <exception>

#include "gui/connection.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "settings/damaged.h"
#include "settings/home.h"
#include "settings/markers.h"

namespace hdb::gui {

namespace {

// A server that started more than this long before Claude Desktop's latest
// start or sign-in belongs to an earlier session of the application.
constexpr double kStaleServer = 15.0;

bool contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace

std::mutex& registration_lock() {
    static std::mutex lock;
    return lock;
}

bool is_waiting_state(std::string_view state) {
    return state == kReload || state == kClosed || state == kSignedOut || state == kConnecting;
}

std::vector<std::string> ai_keys(const ClientTable& clients) {
    std::vector<std::string> keys{"claude"};
    for (const auto& client : clients.visible()) {
        if (client.key != "claude") {
            keys.push_back(client.key);
        }
    }
    return keys;
}

std::string StatePoller::compute(const std::string& key) {
    const ClientRecord record = clients_.record(key);
    try {
        self_heal(record);
        if (!record.is_installed()) {
            return std::string(kOff);
        }
        const bool runs = record.running();
        const double now = platform::clock().wall();
        if (!runs) {
            opened_at_[key] = std::nullopt;
            return std::string(kClosed);
        }
        const auto seen = opened_at_.find(key);
        if (seen != opened_at_.end() && !seen->second) {
            seen->second = now;
        }
        const std::optional<double> started = settings::server_started(key);
        if (!started) {
            // 0 stands for "not seen starting".
            double opened = seen != opened_at_.end() ? seen->second.value_or(0) : 0;
            if (opened == 0 && key == "claude") {
                const auto age = record.age ? record.age() : std::nullopt;
                opened = age ? now - *age : 0;
            }
            if (opened != 0 && now - opened < kConnectingGrace) {
                return std::string(kConnecting);
            }
        }
        if (key == "claude" && record.session) {
            const SignIn session = record.session();
            if (session.signed_in == false) {
                return std::string(kSignedOut);
            }
            if (started && session.since && *session.since != 0 &&
                *started < *session.since - kStaleServer) {
                return std::string(kReload);
            }
        }
        return std::string(started ? kActive : kReload);
    } catch (const std::exception&) {
        return std::string(kOff);
    }
}

StateMap StatePoller::poll_all() {
    StateMap states;
    for (const auto& key : ai_keys(clients_)) {
        states[key] = compute(key);
    }
    return states;
}

void StatePoller::self_heal(const ClientRecord& record) {
    const std::lock_guard lock(registration_lock());
    const settings::Settings current = settings::Settings::load();
    if (!current.connected_ais) {
        // A settings file that could not be read also lacks the list; it is
        // not replaced by a list of our own.
        if (settings::damaged_settings()) {
            return;
        }
        std::vector<std::string> connected;
        for (const auto& key : ai_keys(clients_)) {
            if (clients_.record(key).is_installed()) {
                connected.push_back(key);
            }
        }
        change_settings([&](settings::Settings& s) {
            if (s.connected_ais) {
                return;  // filled meanwhile by someone else
            }
            s.connected_ais = connected;
            if (s.active_ai.empty()) {
                s.active_ai = connected.empty() ? std::string() : connected.front();
            }
        });
        return;
    }
    const std::string& key = record.key;
    // Checked and written under the registration lock: a disconnect either
    // happened before (its marker is seen) or waits until the repair is done.
    if (contains(*current.connected_ais, key) &&
        !platform::file_exists(settings::disconnect_file(key)) && !record.in_config()) {
        record.install();
    }
}

std::string settings_notice(const settings::DamagedFile& damage) {
    std::string notice =
        damage.unreadable
            ? "Không đọc được tệp cài đặt " + damage.file +
                  " nên AI đang bị chặn. Bảng điều khiển không ghi đè lên tệp này; hãy cho tài "
                  "khoản này quyền đọc tệp hoặc xoá nó."
            : "Tệp cài đặt " + damage.file +
                  " bị hỏng nên AI đang bị chặn. Bảng điều khiển không ghi đè lên tệp này; hãy "
                  "sửa hoặc xoá nó.";
    if (!damage.kept_copy.empty()) {
        notice += " Bản sao của tệp hỏng: " + damage.kept_copy + ".";
    }
    return notice;
}

settings::Settings change_settings(const std::function<void(settings::Settings&)>& change) {
    if (const auto damage = settings::damaged_settings()) {
        throw SettingsUnsafe(settings_notice(*damage));
    }
    return settings::Settings::update(change);
}

void remember_connected(const std::string& key, bool on) {
    change_settings([&](settings::Settings& s) { s.set_connected(key, on); });
}

void use_ai(const std::string& key) {
    change_settings([&](settings::Settings& s) {
        if (!s.connected_ais || !contains(*s.connected_ais, key)) {
            s.set_connected(key, true);
        }
        s.active_ai = key;
    });
}

std::vector<int64_t> alive_signature(const std::vector<std::string>& keys) {
    std::vector<int64_t> signature;
    for (const auto& key : keys) {
        signature.push_back(platform::file_mtime_ns(settings::alive_file(key)).value_or(0));
    }
    return signature;
}

}  // namespace hdb::gui
