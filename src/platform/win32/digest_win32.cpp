#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include "platform/digest.h"

namespace hdb::platform {
namespace {

// An algorithm provider, opened once and kept for the program's life.
class HashProvider {
  public:
    explicit HashProvider(const wchar_t* algorithm) {
        if (BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, 0) < 0) {
            handle_ = nullptr;
        }
    }
    ~HashProvider() {
        if (handle_ != nullptr) {
            BCryptCloseAlgorithmProvider(handle_, 0);
        }
    }
    HashProvider(const HashProvider&) = delete;
    HashProvider& operator=(const HashProvider&) = delete;

    std::string hash(std::string_view bytes, ULONG length) const {
        std::string out(length, '\0');
        if (handle_ == nullptr ||
            BCryptHash(handle_, nullptr, 0,
                       reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                       static_cast<ULONG>(bytes.size()), reinterpret_cast<PUCHAR>(out.data()),
                       length) < 0) {
            return {};
        }
        return out;
    }

  private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

}  // namespace

std::string sha1(std::string_view bytes) {
    static const HashProvider provider(BCRYPT_SHA1_ALGORITHM);
    return provider.hash(bytes, 20);
}

std::string sha256(std::string_view bytes) {
    static const HashProvider provider(BCRYPT_SHA256_ALGORITHM);
    return provider.hash(bytes, 32);
}

}  // namespace hdb::platform
