#include <openssl/evp.h>

#include "platform/digest.h"

namespace hdb::platform {
namespace {

std::string digest(const EVP_MD* kind, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out, &length, kind, nullptr) != 1) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(out), length);
}

}  // namespace

std::string sha1(std::string_view bytes) {
    return digest(EVP_sha1(), bytes);
}
std::string sha256(std::string_view bytes) {
    return digest(EVP_sha256(), bytes);
}

}  // namespace hdb::platform
