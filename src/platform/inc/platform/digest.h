#pragma once
// Message digests by the system's own cryptography: bcrypt on Windows,
// OpenSSL's libcrypto on Linux. The results are the raw digest bytes.
#include <memory>
#include <string>
#include <string_view>

namespace hdb::platform {

std::string sha1(std::string_view bytes);    // 20 bytes
std::string sha256(std::string_view bytes);  // 32 bytes

// A SHA-256 digest of bytes that arrive piece by piece.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(std::string_view bytes);
    // The 32 digest bytes; the object is spent afterwards.
    std::string finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Lower-case hexadecimal of raw bytes.
std::string to_hex(std::string_view bytes);

}  // namespace hdb::platform
