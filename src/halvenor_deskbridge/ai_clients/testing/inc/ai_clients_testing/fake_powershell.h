#pragma once
// PowerShell as the client tests play it, on a profile of the test's own:
// the queries it was given and the answer to each, and the direct starts of
// run_detached_ps.
#include <string>
#include <vector>

#include "ai_clients/script.h"
#include "ai_clients_testing/client_profile.h"
#include "apps/powershell.h"
#include "crypto/base64.h"
#include "platform/process.h"
#include "platform_testing/replacement.h"
#include "text/utf.h"

namespace hdb::ai_clients::test {

class FakePowerShell : public ClientProfile {
  protected:
    void SetUp() override {
        ClientProfile::SetUp();
        answer.started = true;
    }
    static std::string decoded(const std::vector<std::string>& arguments) {
        const std::string bytes = crypto::base64_decode(arguments.back()).value();
        std::u16string units;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
        }
        return text::to_utf8(units);
    }
    // The script inside the WMI start of run_detached_ps.
    static std::string wmi_script(const std::string& wmi) {
        const size_t from = wmi.find("-EncodedCommand ") + 16;
        return decoded({wmi.substr(from, wmi.find('\'', from) - from)});
    }

    platform::RunResult answer;
    std::vector<std::string> scripts;
    std::vector<std::vector<std::string>> started;
    bool start_works = true;

  private:
    platform::testing::ScopedReplacement<apps::PowerShellRunner> runner_{
        apps::powershell_runner(),
        [this](const std::vector<std::string>& arguments, double timeout) {
            EXPECT_EQ(timeout, 30);
            EXPECT_EQ(std::vector<std::string>(arguments.begin(), arguments.end() - 1),
                      (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command"}));
            scripts.push_back(arguments.back());
            return answer;
        }};
    platform::testing::ScopedReplacement<DetachedStarter> starter_{
        detached_starter(), [this](const std::vector<std::string>& arguments) {
            started.push_back(arguments);
            return start_works;
        }};
};

}  // namespace hdb::ai_clients::test
