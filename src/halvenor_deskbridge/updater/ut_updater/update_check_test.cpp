// The update service client against the stand-in service of
// update_server.py on 127.0.0.1 (certificate checks on, against an
// authority made for the run), and its pure parts.
#include <gtest/gtest.h>

#include "json/parse.h"
#include "json/write.h"
#include "platform/environment.h"
#include "platform_testing/test_authority.h"
#include "settings/identity.h"
#include "updater/update_check.h"

namespace hdb::updater {
namespace {

const auto* const kTrust =
    ::testing::AddGlobalTestEnvironment(new platform::testing::TrustTheTestAuthority);

class Service : public ::testing::Test {
  protected:
    std::string port = platform::get_env("HDB_TEST_HTTPS_PORT").value_or("");
    std::string stranger = platform::get_env("HDB_TEST_STRANGER_PORT").value_or("");

    void SetUp() override { ASSERT_FALSE(port.empty()) << "run through update_server.py"; }

    // A base address of the stand-in service whose answer `kind` picks.
    std::string base(const std::string& kind) const {
        return "https://127.0.0.1:" + port + "/" + kind;
    }
    std::string refused() const { return "https://127.0.0.1:1/newer"; }
    std::string untrusted() const { return "https://127.0.0.1:" + stranger + "/newer"; }

    static std::string text(const json::Value& value) { return json::write_compact(value); }
};

TEST(Versions, CompareTheirNumbersInOrder) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.7.10", "1.7.9", 1},
        {"1.7", "1.7.0", 0},
        {"1.07", "1.7", 0},
        {"v2", "1.9.9", 1},
        {"1.7.7-beta2", "1.7.7", 1},
        {"", "0", 0},
        {"", "1", -1},
        {"1.7.7", "1.8", -1},
        {"99999999999999999999999.1", "99999999999999999999998.9", 1},
        {"release", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cmp_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(cmp_versions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(Bases, OnlyHttpsBasesAreAsked) {
    EXPECT_TRUE(is_usable_base("https://update.example.com/"));
    for (const char* base :
         {"http://update.example.com", "http://localhost:8080/", "ftp://x", "", "HTTPS-like://x"}) {
        EXPECT_FALSE(is_usable_base(base)) << base;
    }
    ASSERT_EQ(update_bases().size(), 2u);
    for (const auto& base : update_bases()) {
        EXPECT_TRUE(is_usable_base(base)) << base;
    }
}

TEST_F(Service, SendsTheRequestAsTheServiceExpects) {
    const PostAnswer reply = post({base("echo")}, kUpdatePath, update_request());
    ASSERT_TRUE(reply.ok) << text(reply.answer);
    const std::string arch = client_arch();
    EXPECT_TRUE(arch == "x64" || arch == "arm64") << arch;
    EXPECT_EQ(reply.answer.get("raw")->as_string(),
              "{\"product\": \"deskbridge\", \"version\": \"" + std::string(settings::kAppVersion) +
                  "\", \"os\": \"win\", \"arch\": \"" + arch + "\", \"channel\": \"stable\"}");
    EXPECT_EQ(reply.answer.get("content_type")->as_string(), "application/json");
    EXPECT_EQ(reply.answer.get("user_agent")->as_string(),
              "HalvenorDeskbridge/" + std::string(settings::kAppVersion));
}

TEST_F(Service, PostTriesTheBasesInOrderUntilOneAnswers) {
    // An error status is an answer: the next base is never asked.
    PostAnswer reply = post({base("e500"), base("newer")}, kUpdatePath, update_request());
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(text(reply.answer), R"({"error":"down"})");

    reply = post({base("e429")}, kUpdatePath, update_request());
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(text(reply.answer), "{}");

    // A redirect is not followed: it is an answer with a status like any other.
    reply = post({base("redirect")}, kUpdatePath, update_request());
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(text(reply.answer), "{}");

    reply = post({base("empty")}, kUpdatePath, update_request());
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(text(reply.answer), "{}");

    // No answer: a refused connection, an untrusted certificate, a success
    // that is not JSON, a plain-http base.
    const std::string offline = R"({"status":"offline","error":"network"})";
    for (const auto& bases :
         std::vector<std::vector<std::string>>{{refused()},
                                               {untrusted()},
                                               {base("notjson"), base("notjson")},
                                               {"http://127.0.0.1:" + port + "/newer"},
                                               {}}) {
        reply = post(bases, kUpdatePath, update_request());
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(text(reply.answer), offline);
    }
    reply = post({refused(), untrusted(), base("notjson"), base("newer")}, kUpdatePath,
                 update_request());
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.answer.get("latest")->get("version")->as_string(), "99.0");
}

TEST_F(Service, AReplyCutShortAfterItsHeadEndsThePost) {
    EXPECT_THROW(post({base("broken"), base("newer")}, kUpdatePath, update_request()), UpdateError);
    EXPECT_THROW(check_update(kCheckTimeout, {base("broken"), base("newer")}), UpdateError);
}

TEST_F(Service, CheckReturnsOnlyANewerVersionWithItsAddress) {
    const std::optional<json::Value> newer = check_update(kCheckTimeout, {base("newer")});
    ASSERT_TRUE(newer);
    std::string digest;
    for (int i = 0; i < 32; ++i) {
        digest += "ab";
    }
    EXPECT_EQ(text(*newer), R"({"version":"99.0","url":"https://example.com/setup.exe",)"
                            R"("notes":"Sửa lỗi","sha256":")" +
                                digest + R"(","size":10,"channel_note":[1]})");

    const std::optional<json::Value> number = check_update(kCheckTimeout, {base("number")});
    ASSERT_TRUE(number);
    EXPECT_EQ(version_text(number->get("version")), "99.5");

    for (const char* kind : {"same", "nourl", "noupdate", "list", "empty"}) {
        EXPECT_FALSE(check_update(kCheckTimeout, {base(kind)})) << kind;
    }
}

TEST_F(Service, CheckFailsWhenTheServiceCannotBeAskedOrRefuses) {
    for (const auto& bases :
         std::vector<std::vector<std::string>>{{refused(), untrusted()},
                                               {base("e500"), base("newer")},
                                               {base("e429")},
                                               {base("redirect")},
                                               {base("notjson"), base("notjson")}}) {
        EXPECT_THROW(check_update(kCheckTimeout, bases), UpdateError) << bases.front();
    }
}

}  // namespace
}  // namespace hdb::updater
