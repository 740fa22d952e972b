#include "state.h"

#include <thread>
#include <utility>

namespace hdb::maintenance {

State& state() {
    // Leaked on purpose: background threads may outlive static destruction.
    static State* const kState = new State();
    return *kState;
}

void start_background(std::function<void()> body) {
    std::thread([body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // Nothing may cross the thread's entry.
        }
    }).detach();
}

}  // namespace hdb::maintenance
