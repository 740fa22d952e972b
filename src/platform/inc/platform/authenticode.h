#pragma once
// Authenticode signatures of program files: WinVerifyTrust on Windows, with
// the name of the certificate that signed the file. Other systems do not
// check them. Nothing here throws.
#include <string>

namespace hdb::platform {

struct Signature {
    bool valid = false;  // signed, intact, and the chain leads to a trusted root
    std::string signer;  // the signing certificate's simple name, when valid
    std::string reason;  // the system's message, when not valid
};

// Whether this system checks Authenticode signatures (Windows only).
bool authenticode_checked();

Signature authenticode_signature(const std::string& path);

}  // namespace hdb::platform
