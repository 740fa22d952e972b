#include "front/keep_awake.h"

#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/power.h"
#include "settings/home.h"
#include "settings/settings.h"

namespace hdb::server {

bool keep_awake_once() {
    try {
        const settings::Settings s = settings::Settings::load();
        if ((s.keep_awake || s.away_mode) && !platform::file_exists(settings::stop_file())) {
            // One moment of use, no lasting request: nothing to withdraw later.
            platform::set_execution_state(platform::kExecSystemRequired |
                                          platform::kExecDisplayRequired);
            return true;
        }
    } catch (const std::exception&) {
        // The next cycle tries again.
    }
    return false;
}

void keep_awake_loop() {
    std::thread([] {
        for (;;) {
            keep_awake_once();
            platform::clock().sleep(kKeepAwakePeriod);
        }
    }).detach();
}

}  // namespace hdb::server
