#include "gui/heartbeat.h"

namespace hdb::gui {

bool beat_polls(int64_t beat, bool waiting, const std::function<bool()>& alive_changed) {
    return beat == 1 || waiting || beat % kPollEveryNthBeat == 0 || alive_changed();
}

}  // namespace hdb::gui
