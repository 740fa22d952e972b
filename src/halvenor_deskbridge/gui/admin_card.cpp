// The administrator-mode card: its states, the switch on a worker and the
// outcome's messages.
#include "gui/admin_card.h"

#include <exception>

#include "gui/clients.h"
#include "gui/panel.h"
#include "gui/worker.h"

namespace hdb::gui {

namespace {

constexpr const char* kConfirmOn =
    "Bật điều khiển phần mềm chạy quyền quản trị?\n\nWindows sẽ hỏi quyền quản trị (UAC) một lần, "
    "bấm Có. Sau đó AI bấm được vào KingView, bộ cài... và cài phần mềm không cần bạn bấm UAC. Các "
    "việc xoá, cài, gửi đi vẫn hỏi bạn như cũ.\n\nLưu ý: khi chế độ này bật, bất kỳ phần mềm nào "
    "chạy bằng tài khoản Windows này cũng khởi động được Deskbridge và có được một bản chạy quyền "
    "quản trị, chỉ theo các quy tắc an toàn trong tệp settings.json của bạn.";
constexpr const char* kOffButNotDeleted = "Đã tắt";
// A bridge call that failed without a reason of its own.
constexpr const char* kNoAnswer = "Windows không trả lời. Hãy thử lại.";

std::string reason_of(const std::exception& error) {
    const std::string text = error.what();
    return text.empty() ? std::string(kNoAnswer) : text;
}

// A worker that hands its result to the window thread, checked there
// against the card still being alive.
void hand_back(const StartWorker& start, const char* what, std::weak_ptr<int> alive,
               std::shared_ptr<Dispatcher> dispatcher,
               std::function<std::function<void()>()> work) {
    start(what,
          [alive = std::move(alive), dispatcher = std::move(dispatcher), work = std::move(work)] {
              auto result = work();
              dispatcher->post([alive, result = std::move(result)] {
                  if (!alive.expired()) {
                      result();
                  }
              });
          });
}

}  // namespace

ClaudeLink claude_link(const ClientTable& clients, Panel& panel) {
    ClaudeLink link;
    link.connected = [&clients] { return clients.record("claude").is_installed(); };
    link.running = [&clients] { return clients.record("claude").running(); };
    link.offer_restart = [&panel](const std::string& intro) {
        panel.ask_open_ai("claude", true, intro);
    };
    return link;
}

AdminCard::AdminCard(PanelView& view, std::shared_ptr<AdminBridge> bridge, ClaudeLink claude,
                     StartWorker start)
    : view_(view),
      bridge_(std::move(bridge)),
      claude_(std::move(claude)),
      dispatcher_(view.dispatcher()),
      start_(std::move(start)) {}

AdminCard::~AdminCard() = default;

void AdminCard::build() {
    set_look(AdminCardLook{});
    refresh();
}

void AdminCard::refresh() {
    hand_back(start_, "administrator mode query", alive_, dispatcher_,
              [bridge = bridge_, this]() -> std::function<void()> {
                  bool on = false;
                  try {
                      on = bridge->enabled();
                  } catch (...) {
                      on = false;  // a failed lookup counts as a missing task
                  }
                  std::pair<bool, std::string> allowed;
                  try {
                      allowed = bridge->can_enable();
                  } catch (const std::exception& error) {
                      allowed = {false, reason_of(error)};
                  } catch (...) {
                      allowed = {false, kNoAnswer};
                  }
                  return [this, on, allowed] { show(on, allowed.first, allowed.second); };
              });
}

void AdminCard::show(bool on, bool ok, const std::string& why) {
    AdminCardLook look;
    look.button_enabled = true;
    if (on) {
        look.status = "● Đang bật";
        look.status_colour = kGreen;
        look.button = "Tắt";
        look.button_fill = kSlate;
    } else {
        look.status = ok ? "● Đang tắt" : "● Đang tắt\n" + why;
        look.status_colour = kMuted;
        look.button = "Bật (hỏi UAC một lần)";
        look.button_fill = kBlue;
        look.button_enabled = ok;
    }
    set_look(std::move(look));
}

void AdminCard::toggle() {
    bool on = false;
    try {
        on = bridge_->enabled();  // the direction from a fresh query, not from the card
    } catch (...) {
        on = false;
    }
    const bool turning_on = !on;
    if (turning_on && !view_.ask(kConfirmOn)) {
        return;
    }
    AdminCardLook working = look_;
    working.button = "Đang chờ Windows...";
    working.button_enabled = false;
    set_look(std::move(working));
    hand_back(start_, "administrator mode switch", alive_, dispatcher_,
              [bridge = bridge_, turning_on, this]() -> std::function<void()> {
                  std::string err;
                  try {
                      err = turning_on ? bridge->enable() : bridge->disable();
                  } catch (const std::exception& error) {
                      // A prompt that timed out, say: the card still leaves its
                      // waiting state and says why.
                      err = reason_of(error);
                  } catch (...) {
                      err = kNoAnswer;
                  }
                  return [this, turning_on, err] { done(turning_on, err); };
              });
}

void AdminCard::done(bool turned_on, const std::string& err) {
    refresh();
    if (!err.empty() && (turned_on || err.find(kOffButNotDeleted) == std::string::npos)) {
        view_.error(err);
        return;
    }
    if (!err.empty()) {
        view_.info(err);
    }
    bool offer = false;
    try {
        offer = claude_.connected && claude_.running && claude_.connected() && claude_.running();
    } catch (...) {
        offer = false;
    }
    if (offer && claude_.offer_restart) {
        claude_.offer_restart(std::string(turned_on ? "Đã bật. " : "Đã tắt. ") +
                              "Claude cần mở lại để áp dụng.\n\n");
    } else {
        view_.info(turned_on ? "Đã bật. Lần tới mở Claude sẽ áp dụng." : "Đã tắt.");
    }
}

void AdminCard::set_look(AdminCardLook look) {
    look_ = std::move(look);
    if (redraw_) {
        redraw_();
    }
}

}  // namespace hdb::gui
