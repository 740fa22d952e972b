#pragma once
#include <stdexcept>

namespace hdb::settings {

// A file of the data folder could not be created, written, replaced or
// deleted; the text (Vietnamese) names the file.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace hdb::settings
