#include "relay.h"

#include <memory>
#include <thread>

#include "elevation/bridge.h"

namespace hdb::elevation {

namespace {

// Set by whichever pump stops first; a second set is harmless.
class DoneEvent {
  public:
    void set() {
        {
            std::lock_guard hold(lock_);
            done_ = true;
        }
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [this] { return done_; });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool done_ = false;
};

}  // namespace

std::optional<std::string> read_chunk(
    const std::function<std::optional<size_t>(char*, size_t)>& read) {
    std::string chunk(kRelayChunk, '\0');
    const std::optional<size_t> got = read(chunk.data(), chunk.size());
    if (!got) {
        return std::nullopt;
    }
    chunk.resize(*got);
    return chunk;
}

void relay_until_one_ends(RelayDirection first, RelayDirection second) {
    // Shared with the threads, which may outlive this call.
    const auto done = std::make_shared<DoneEvent>();
    for (RelayDirection* direction : {&first, &second}) {
        std::thread([done, way = std::move(*direction)] {
            pump(way.read, way.write, [&done] { done->set(); });
        }).detach();
    }
    done->wait();
}

}  // namespace hdb::elevation
