#pragma once
// Message digests by the system's own cryptography: bcrypt on Windows,
// OpenSSL's libcrypto on Linux. The results are the raw digest bytes.
#include <string>
#include <string_view>

namespace hdb::platform {

std::string sha1(std::string_view bytes);    // 20 bytes
std::string sha256(std::string_view bytes);  // 32 bytes

// Lower-case hexadecimal of raw bytes.
std::string to_hex(std::string_view bytes);

}  // namespace hdb::platform
