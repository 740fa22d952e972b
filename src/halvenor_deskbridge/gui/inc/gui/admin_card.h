#pragma once
// The administrator-mode card of the safety page. Unlike the rest of the
// page it acts at once: it asks the administrator bridge whether the mode
// is on, switches it on or off on a worker, reports the outcome and offers
// to restart Claude Desktop. It keeps no state of its own beyond what it
// shows; the bridge alone writes `admin_mode`.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "gui/panel_view.h"
#include "gui/theme.h"
#include "gui/worker.h"

namespace hdb::gui {

// What the card needs of the administrator bridge. Each call may block
// (a task lookup, a UAC prompt) and so runs off the window thread, except
// the fresh `enabled` at a click.
class AdminBridge {
  public:
    virtual ~AdminBridge() = default;
    virtual bool enabled() = 0;
    // (allowed, reason when not)
    virtual std::pair<bool, std::string> can_enable() = 0;
    // "" on success, else the reason.
    virtual std::string enable() = 0;
    virtual std::string disable() = 0;
};

// The program's own administrator bridge (module elevation).
std::shared_ptr<AdminBridge> elevation_bridge();

// Claude Desktop as the outcome of a switch needs it.
struct ClaudeLink {
    std::function<bool()> connected;  // its server entry is in place and not disconnected
    std::function<bool()> running;
    // The which-chat offer that restarts it, headed by `intro`.
    std::function<void(const std::string& intro)> offer_restart;
};

struct AdminCardLook {
    std::string status;
    Colour status_colour = kMuted;
    std::string button;
    Colour button_fill = kBlue;
    bool button_enabled = true;
    bool operator==(const AdminCardLook&) const = default;
};

class Panel;
class ClientTable;
// Claude Desktop's registration from the client table, and the panel's
// which-chat offer with a restart.
ClaudeLink claude_link(const ClientTable& clients, Panel& panel);

// One per panel window, outliving the safety page it shows on: a switch's
// outcome that arrives after the page was built again redraws the new card.
class AdminCard {
  public:
    // The card's heading.
    static constexpr const char* kTitle = "Điều khiển phần mềm chạy quyền quản trị";
    static constexpr const char* kDescription =
        "Cho AI bấm và gõ vào phần mềm chạy quyền quản trị (KingView, SCADA, bộ cài phần "
        "mềm...) và cài phần mềm không hiện hộp hỏi UAC. Bật một lần: Windows hỏi quyền quản "
        "trị (UAC) đúng một lần, về sau tự chạy. Các việc xoá, cài, gửi đi vẫn hỏi bạn như cũ. "
        "Lưu ý: khi bật, phần mềm độc (nếu máy bị nhiễm) cũng có thể lợi dụng quyền này.";

    AdminCard(PanelView& view, std::shared_ptr<AdminBridge> bridge, ClaudeLink claude,
              StartWorker start = start_worker);
    ~AdminCard();
    AdminCard(const AdminCard&) = delete;
    AdminCard& operator=(const AdminCard&) = delete;

    // A new card (the page was built or rebuilt): blank, then a query.
    void build();
    // Starts a query of the bridge; its result redraws the card.
    void refresh();
    // The button.
    void toggle();

    const AdminCardLook& look() const { return look_; }
    // The view's redraw after each change of the look; the card's widgets
    // set it while they exist.
    void set_redraw(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  private:
    void show(bool on, bool ok, const std::string& why);
    void done(bool turned_on, const std::string& err);
    void set_look(AdminCardLook look);

    PanelView& view_;
    std::shared_ptr<AdminBridge> bridge_;
    ClaudeLink claude_;
    std::shared_ptr<Dispatcher> dispatcher_;
    StartWorker start_;
    AdminCardLook look_;
    std::function<void()> redraw_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace hdb::gui
