#pragma once
// PNG files of screen pictures: 8-bit RGB, zlib level 3, in memory.
#include <string>

#include "platform/image.h"

namespace hdb::server {

// The PNG file bytes of `picture` (its alpha bytes are left out).
std::string encode_png(const platform::BgraImage& picture);

}  // namespace hdb::server
