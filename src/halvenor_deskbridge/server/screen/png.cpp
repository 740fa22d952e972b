// A PNG writer of its own: signature, IHDR, one IDAT, IEND, each chunk with
// its CRC; the rows filtered with "none" and deflated at level 3.
#include "server/png.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace hdb::server {
namespace {

void put_u32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void put_chunk(std::string& out, const char (&type)[5], const std::string& data) {
    put_u32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    put_u32(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// Each row as PNG wants it: a filter byte (0, none) and red, green, blue.
std::vector<uint8_t> scanlines(const platform::BgraImage& picture) {
    const size_t w = static_cast<size_t>(picture.width);
    std::vector<uint8_t> rows((w * 3 + 1) * static_cast<size_t>(picture.height));
    uint8_t* out = rows.data();
    const uint8_t* in = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        *out++ = 0;
        for (size_t x = 0; x < w; ++x, in += 4, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return rows;
}

std::string deflate_level3(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, raw.data(),
                  static_cast<uLong>(raw.size()), 3) != Z_OK) {
        throw std::runtime_error("Không nén được ảnh PNG.");
    }
    out.resize(size);
    return out;
}

}  // namespace

std::string _png(const platform::BgraImage& picture) {
    std::string header;
    put_u32(header, static_cast<uint32_t>(picture.width));
    put_u32(header, static_cast<uint32_t>(picture.height));
    header += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter choice, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", deflate_level3(scanlines(picture)));
    put_chunk(out, "IEND", "");
    return out;
}

}  // namespace hdb::server
