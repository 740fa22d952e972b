// PNG pictures for the simulated screen, decoded with stb_image.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FALLBACK
#include <stb/stb_image.h>

#include <memory>

#include "sim_state.h"

namespace hdb::sim::detail {

bool decode_png(const std::string& path, platform::BgraImage& out, std::string& error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgba(
        stbi_load(path.c_str(), &width, &height, &channels, 4), &stbi_image_free);
    if (!rgba) {
        error = "cannot decode PNG " + path + ": " + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        out.pixels[i] = rgba.get()[i + 2];
        out.pixels[i + 1] = rgba.get()[i + 1];
        out.pixels[i + 2] = rgba.get()[i];
        out.pixels[i + 3] = rgba.get()[i + 3];
    }
    return true;
}

}  // namespace hdb::sim::detail
