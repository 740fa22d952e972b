#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/environment.h"

namespace hdb::platform::testing {

// Sets variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
  public:
    ScopedEnvironment(
        std::initializer_list<std::pair<std::string, std::optional<std::string>>> vars) {
        for (const auto& [name, value] : vars) {
            saved_.emplace_back(name, platform::get_env(name));
            value ? platform::set_env(name, *value) : platform::unset_env(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            value ? platform::set_env(name, *value) : platform::unset_env(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace hdb::platform::testing
