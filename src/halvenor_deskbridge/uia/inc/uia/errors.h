#pragma once
// A UI Automation query that failed on the worker (a window that closed, a
// provider that refused): the job's failure, never seen outside the module's
// readers.
#include <stdexcept>

namespace hdb::uia {

class UiaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace hdb::uia
