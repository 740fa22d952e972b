// The card's administrator bridge: the elevation module itself.
#include "elevation/queries.h"
#include "elevation/task.h"
#include "gui/admin_card.h"

namespace hdb::gui {

namespace {

class ElevationBridge final : public AdminBridge {
  public:
    bool enabled() override { return elevation::enabled(); }
    std::pair<bool, std::string> can_enable() override {
        elevation::EnableCheck check = elevation::can_enable();
        return {check.allowed, std::move(check.reason)};
    }
    std::string enable() override { return elevation::enable(); }
    std::string disable() override { return elevation::disable(); }
};

}  // namespace

std::shared_ptr<AdminBridge> elevation_bridge() {
    return std::make_shared<ElevationBridge>();
}

}  // namespace hdb::gui
