#pragma once
// The refusal of a picture edit; its text is the Vietnamese message the AI
// reads. A kind of invalid argument, so callers that catch those catch it.
#include <stdexcept>

namespace hdb::imaging {

class ImageError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace hdb::imaging
