#pragma once
// The one way a test replaces a module's replaceable call (a runner, a
// writer, a set of hooks): a guard that puts the stand-in in and the old
// value back when it goes out of scope, whatever way the test ends.
#include <type_traits>
#include <utility>

namespace hdb::platform::testing {

template <typename Value>
class ScopedReplacement {
  public:
    ScopedReplacement(Value& slot, std::type_identity_t<Value> replacement)
        : slot_(slot), saved_(std::move(slot)) {
        slot_ = std::move(replacement);
    }
    ~ScopedReplacement() { slot_ = std::move(saved_); }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

  private:
    Value& slot_;
    Value saved_;
};

}  // namespace hdb::platform::testing
