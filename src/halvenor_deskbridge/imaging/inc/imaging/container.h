#pragma once
// What a picture file says around its pixels, read from its bytes by our own
// code so that both builds see the same: the format by content, the stored
// size, the EXIF orientation and the embedded colour profile.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image_codec.h"

namespace hdb::imaging {

struct Container {
    platform::ImageFormat format = platform::ImageFormat::Png;
    // The stored size, when the header gives one (0 when it cannot be read).
    uint64_t width = 0;
    uint64_t height = 0;
    int orientation = 1;  // the EXIF value 1..8; 1 when absent or out of range
    std::string icc;      // empty when the file carries none
};

// Nothing when the bytes are none of the six formats.
std::optional<Container> read_container(std::string_view bytes);

}  // namespace hdb::imaging
