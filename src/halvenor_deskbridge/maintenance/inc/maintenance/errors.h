#pragma once
// The failures of the maintenance back-end. Each carries the text that the
// caller shows (Vietnamese where the user or the AI reads it).
#include <stdexcept>

namespace hdb::maintenance {

// Bad input: an address or a query that is refused.
class ValueError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Refused because a job or a download is still running.
class StateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file, process or network operation of the system failed.
class SystemError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A child program passed its time limit and was killed.
class TimeoutError : public SystemError {
  public:
    using SystemError::SystemError;
};

}  // namespace hdb::maintenance
