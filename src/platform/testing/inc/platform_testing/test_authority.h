#pragma once
// The certificate authority that the tests' HTTPS server on the loopback
// was made with (its launcher names the PEM file in HDB_TEST_CA), trusted
// for the whole test program: Windows' chain engine may keep the roots it
// has read for the life of the process. Nothing in the product trusts it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/environment.h"
#include "platform/https.h"

namespace hdb::platform::testing {

inline std::string test_authority_file() {
    const std::string path = get_env("HDB_TEST_CA").value_or("");
#ifdef _WIN32
    return path.empty() ? path : "Z:" + path;  // Wine's drive for the Linux root
#else
    return path;
#endif
}

class TrustTheTestAuthority : public ::testing::Environment {
  public:
    void SetUp() override {
        authority_ = std::make_unique<ExtraTrustedAuthority>(test_authority_file());
        ASSERT_TRUE(authority_->trusted());
    }
    void TearDown() override { authority_.reset(); }

  private:
    std::unique_ptr<ExtraTrustedAuthority> authority_;
};

}  // namespace hdb::platform::testing
