// The keyboard facility over the platform's input seam.
#include "inputs/keyboard.h"

#include <array>
#include <exception>
#include <span>
#include <utility>

#include "inputs/keys.h"
#include "inputs/mouse.h"
#include "json/literal.h"
#include "mcp/result.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keyboard_layout.h"

namespace hdb::inputs {

using mcp::ToolError;

namespace {

using platform::InputEvent;

struct NamedKey {
    std::string_view name;
    uint16_t vk;
    bool extended;
};

// The named keys that stand for a Windows virtual key; the other names of
// the table ("command", "option", "fn", "yen", ...) send nothing.
constexpr NamedKey kVirtualKeys[] = {
    {"accept", 0x1E, false},
    {"add", 0x6B, false},
    {"alt", 0x12, false},
    {"altleft", 0xA4, false},
    {"altright", 0xA5, true},
    {"apps", 0x5D, true},
    {"backspace", 0x08, false},
    {"browserback", 0xA6, true},
    {"browserforward", 0xA7, true},
    {"browserrefresh", 0xA8, true},
    {"browserstop", 0xA9, true},
    {"browsersearch", 0xAA, true},
    {"browserfavorites", 0xAB, true},
    {"browserhome", 0xAC, true},
    {"capslock", 0x14, false},
    {"clear", 0x0C, false},
    {"convert", 0x1C, false},
    {"ctrl", 0x11, false},
    {"ctrlleft", 0xA2, false},
    {"ctrlright", 0xA3, true},
    {"decimal", 0x6E, false},
    {"del", 0x2E, true},
    {"delete", 0x2E, true},
    {"divide", 0x6F, true},
    {"down", 0x28, true},
    {"end", 0x23, true},
    {"enter", 0x0D, false},
    {"return", 0x0D, false},
    {"esc", 0x1B, false},
    {"escape", 0x1B, false},
    {"execute", 0x2B, false},
    {"final", 0x18, false},
    {"kana", 0x15, false},
    {"hanguel", 0x15, false},
    {"hangul", 0x15, false},
    {"hanja", 0x19, false},
    {"kanji", 0x19, false},
    {"help", 0x2F, false},
    {"home", 0x24, true},
    {"insert", 0x2D, true},
    {"junja", 0x17, false},
    {"launchmail", 0xB4, true},
    {"launchmediaselect", 0xB5, true},
    {"launchapp1", 0xB6, true},
    {"launchapp2", 0xB7, true},
    {"left", 0x25, true},
    {"modechange", 0x1F, false},
    {"multiply", 0x6A, false},
    {"nexttrack", 0xB0, true},
    {"prevtrack", 0xB1, true},
    {"stop", 0xB2, true},
    {"playpause", 0xB3, true},
    {"nonconvert", 0x1D, false},
    {"numlock", 0x90, true},
    {"pagedown", 0x22, true},
    {"pgdn", 0x22, true},
    {"pageup", 0x21, true},
    {"pgup", 0x21, true},
    {"pause", 0x13, false},
    {"print", 0x2A, false},
    {"printscreen", 0x2C, true},
    {"prntscrn", 0x2C, true},
    {"prtsc", 0x2C, true},
    {"prtscr", 0x2C, true},
    {"right", 0x27, true},
    {"scrolllock", 0x91, false},
    {"select", 0x29, false},
    {"separator", 0x6C, false},
    {"shift", 0x10, false},
    {"shiftleft", 0xA0, false},
    {"shiftright", 0xA1, false},
    {"sleep", 0x5F, false},
    {"space", 0x20, false},
    {"subtract", 0x6D, false},
    {"tab", 0x09, false},
    {"up", 0x26, true},
    {"volumemute", 0xAD, true},
    {"volumedown", 0xAE, true},
    {"volumeup", 0xAF, true},
    {"win", 0x5B, true},
    {"winleft", 0x5B, true},
    {"winright", 0x5C, true},
};

constexpr uint16_t kShift = 0x10;
constexpr uint16_t kCtrl = 0x11;
constexpr uint16_t kAlt = 0x12;
constexpr uint16_t kF1 = 0x70;
constexpr uint16_t kNumpad0 = 0x60;

// Characters that get Shift whatever the layout says of them.
constexpr std::string_view kAlwaysShifted = "~!@#$%^&*()_+{}|:\"<>?";

// The layout's key for each ASCII character, asked once.
const std::array<std::optional<VirtualKey>, 128>& character_keys() {
    static const auto keys = [] {
        std::array<std::optional<VirtualKey>, 128> table{};
        for (int c = 0; c < 128; ++c) {
            const char ch = static_cast<char>(c);
            if (ch == '\t') {
                table[c] = VirtualKey{0x09};
            } else if (ch == '\n') {
                table[c] = VirtualKey{0x0D};
            } else if (ch == '\r') {
                continue;  // a name that sends nothing
            } else if (const auto key = platform::character_key(ch)) {
                table[c] = VirtualKey{key->vk, false, key->shift, key->ctrl, key->alt};
                if (kAlwaysShifted.find(ch) != std::string_view::npos) {
                    table[c]->shift = true;
                }
            }
        }
        return table;
    }();
    return keys;
}

std::optional<VirtualKey> numbered_key(std::string_view name, std::string_view stem, int first,
                                       int last, uint16_t base_vk) {
    if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) {
        return std::nullopt;
    }
    int n = 0;
    for (char c : name.substr(stem.size())) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    if (n < first || n > last || (name.size() > stem.size() + 1 && name[stem.size()] == '0')) {
        return std::nullopt;
    }
    return VirtualKey{static_cast<uint16_t>(base_vk + n - first)};
}

// The events of one key going down or up, wrapped in the modifiers that a
// character needs.
std::vector<InputEvent> key_events(const VirtualKey& key, bool down) {
    std::vector<uint16_t> modifiers;
    if (key.shift) {
        modifiers.push_back(kShift);
    }
    if (key.ctrl) {
        modifiers.push_back(kCtrl);
    }
    if (key.alt) {
        modifiers.push_back(kAlt);
    }
    std::vector<InputEvent> events;
    for (uint16_t m : modifiers) {
        events.push_back(InputEvent::key_down(m));
    }
    events.push_back(down ? InputEvent::key_down(key.vk, key.extended)
                          : InputEvent::key_up(key.vk, key.extended));
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) {
        events.push_back(InputEvent::key_up(*m));
    }
    return events;
}

// Sends the events of one key; when the system stops part-way, the
// modifiers it took are released again before the refusal is thrown.
void send_key(const std::optional<VirtualKey>& key, bool down) {
    if (!key) {
        return;
    }
    const auto events = key_events(*key, down);
    const size_t accepted = platform::send_input(events);
    if (accepted == events.size()) {
        return;
    }
    for (size_t i = accepted; i-- > 0;) {
        if (events[i].kind == InputEvent::Kind::KeyDown && events[i].code != key->vk) {
            platform::send_input(InputEvent::key_up(events[i].code));
        }
    }
    throw KeysRefused();
}

void fail_safe_check() {
    const auto at = platform::cursor_position();
    if (at && at->x == 0 && at->y == 0) {
        throw FailSafeTriggered();
    }
}

void pause() {
    platform::clock().sleep(Keyboard::kPause);
}

}  // namespace

FailSafeTriggered::FailSafeTriggered()
    : std::runtime_error(
          "Đã dừng phím an toàn: con trỏ chuột đang ở góc trên bên trái màn hình (0, 0). Người "
          "dùng kéo chuột vào góc này để dừng thao tác tự động; hãy hỏi người dùng trước khi làm "
          "tiếp.") {}

KeysRefused::KeysRefused()
    : std::runtime_error(
          "Windows chặn thao tác bàn phím (phần mềm đang chạy quyền quản trị, hoặc đang ở màn "
          "hình khoá / hộp thoại UAC). " +
          std::string(inputs::kAdminHint)) {}

std::optional<VirtualKey> virtual_key(std::string_view name) {
    if (!is_key_name(name)) {
        return std::nullopt;
    }
    if (name.size() == 1) {
        return character_keys()[static_cast<unsigned char>(name[0])];
    }
    for (const auto& key : kVirtualKeys) {
        if (key.name == name) {
            return VirtualKey{key.vk, key.extended};
        }
    }
    if (auto f = numbered_key(name, "f", 1, 24, kF1)) {
        return f;
    }
    return numbered_key(name, "num", 0, 9, kNumpad0);
}

void Keyboard::key_down(std::string_view name) {
    fail_safe_check();
    send_key(virtual_key(name), true);
    pause();
}

void Keyboard::key_up(std::string_view name) {
    send_key(virtual_key(name), false);
    pause();
}

void Keyboard::press(std::string_view name) {
    fail_safe_check();
    const auto key = virtual_key(name);
    send_key(key, true);
    send_key(key, false);
    pause();
}

void Keyboard::hotkey(const std::vector<std::string>& names) {
    fail_safe_check();
    std::vector<std::string> down;
    try {
        for (const auto& name : names) {
            send_key(virtual_key(name), true);
            down.push_back(name);
        }
    } catch (...) {
        try {
            release_all(down);
        } catch (...) {
            // The failed press is the error to report.
        }
        throw;
    }
    release_all(down);
    pause();
}

void Keyboard::release_all(const std::vector<std::string>& names) {
    std::exception_ptr failure;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        try {
            send_key(virtual_key(*name), false);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void Keyboard::typewrite(std::string_view text, double interval) {
    std::vector<std::optional<VirtualKey>> keys;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 128) {
            throw ToolError("Bàn phím chỉ gõ được chữ ASCII nên không gõ gì cả.");
        }
        if (c != '\r' && !character_keys()[code]) {
            throw ToolError(std::string("Bàn phím hiện tại không gõ được ký tự ") +
                            json::literal_form(json::Value(std::string(1, c))) +
                            " nên không gõ gì cả.");
        }
        keys.push_back(character_keys()[code]);
    }
    for (const auto& key : keys) {
        fail_safe_check();
        send_key(key, true);
        send_key(key, false);
        pause();
        platform::clock().sleep(interval);
    }
}

Keyboard& keyboard() {
    static Keyboard facility;
    return facility;
}

}  // namespace hdb::inputs
