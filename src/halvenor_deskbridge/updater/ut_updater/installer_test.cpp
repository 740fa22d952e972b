// The installer's name, download and start: downloads from the stand-in
// server of update_server.py into a temporary folder of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform_testing/environment.h"
#include "platform_testing/temp_folder.h"
#include "updater/installer.h"
#include "updater/update_check.h"

namespace hdb::updater {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnvironment;
using platform::testing::TempFolder;

// The bytes update_server.py serves for a size.
std::string body_of(size_t size) {
    const std::string digest = platform::sha256("deskbridge");
    std::string block;
    for (int i = 0; i < 2048; ++i) {
        block += digest;
    }
    std::string body;
    while (body.size() < size) {
        body += block;
    }
    return body.substr(0, size);
}

std::string hex_of(size_t size) {
    return platform::to_hex(platform::sha256(body_of(size)));
}

TEST(InstallerName, ComesFromTheAddressAndStaysInItsFolder) {
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://example.com/dl/", "installer.exe"},
        {"https://example.com", "installer.exe"},
        {"https://example.com/get?version=2#top", "get.exe"},
        {"https://example.com/Setup.MSI", "Setup.MSI"},
        {"https://example.com/My%20Setup.exe", "My%20Setup.exe"},
        {"https://example.com/tool.pkg", "tool.pkg"},
        {"https://example.com/tool.zip", "tool.zip.exe"},
        // What Windows would read as another folder, a drive, a stream or a device.
        {"https://example.com/..\\..\\Startup\\evil.exe", ".._.._Startup_evil.exe"},
        {"https://example.com/C:evil.exe", "C_evil.exe"},
        {"https://example.com/setup.exe:hidden", "setup.exe_hidden.exe"},
        {"https://example.com/NUL.exe", "_NUL.exe"},
        {"https://example.com/a/..", "...exe"},
    };
    for (const auto& c : cases) {
        const std::string name = installer_name(c.url);
        EXPECT_EQ(name, c.name) << c.url;
        EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos) << c.url;
    }
}

TEST(InstallerCommand, IsUnattendedWithItsLogBesideIt) {
#ifdef _WIN32
    const std::string path = "C:\\Temp dir\\hdb-update-1\\setup.exe";
    const std::string log = "/LOG=C:\\Temp dir\\hdb-update-1\\hdb-update.log";
#else
    const std::string path = "/tmp/a b/hdb-update-1/setup.exe";
    const std::string log = "/LOG=/tmp/a b/hdb-update-1/hdb-update.log";
#endif
    EXPECT_EQ(
        installer_arguments(path),
        (std::vector<std::string>{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-", log}));
}

TEST(InstallerSignature, OnlyAValidSignatureOfThePublisherAdmits) {
    EXPECT_EQ(signature_refusal({true, "Halvenor", ""}, "Halvenor"), "");
    EXPECT_EQ(
        signature_refusal({false, "", "No signature was present in the subject."}, "Halvenor"),
        "Bộ cài không có chữ ký số hợp lệ nên không chạy (No signature was present in the "
        "subject.).");
    EXPECT_EQ(signature_refusal({true, "Evil Corp", ""}, "Halvenor"),
              "Bộ cài được ký bởi \"Evil Corp\", không phải \"Halvenor\", nên không chạy.");
    EXPECT_NE(signature_refusal({true, "halvenor", ""}, "Halvenor"), "");
    EXPECT_NE(signature_refusal({true, "Halvenor", ""}, ""), "");
}

class Download : public ::testing::Test {
  protected:
    TempFolder temp;
    // The download folders are made in the test's own temporary folder.
    ScopedEnvironment env{{"TMPDIR", temp.path()}, {"TMP", temp.path()}, {"TEMP", temp.path()}};
    std::string port = platform::get_env("HDB_TEST_HTTPS_PORT").value_or("");
    std::vector<std::pair<uint64_t, uint64_t>> calls;
    Progress progress = [this](uint64_t got, uint64_t total) { calls.emplace_back(got, total); };

    void SetUp() override { ASSERT_FALSE(port.empty()) << "run through update_server.py"; }

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + port + path; }

    size_t folders() const { return platform::folder_entries(temp.path()).size(); }

    // The failure text of a download that must fail.
    std::string failure(const std::string& address, const std::optional<std::string>& sha256,
                        std::optional<int64_t> size = std::nullopt) {
        try {
            const std::string path = download_installer(address, sha256, size, progress);
            ADD_FAILURE() << address << " was saved as " << path;
        } catch (const UpdateError& error) {
            return error.what();
        }
        return {};
    }
};

TEST_F(Download, SavesTheFileInANewFolderAfterItsChecks) {
    const std::string path =
        download_installer(url("/files/Setup.exe?size=300000"), hex_of(300000), 300000, progress);
    const fs::path saved = TempFolder::native(path);
    EXPECT_EQ(saved.filename().string(), "Setup.exe");
    EXPECT_TRUE(saved.parent_path().filename().string().starts_with("hdb-update-"));
    EXPECT_TRUE(fs::equivalent(saved.parent_path().parent_path(), TempFolder::native(temp.path())));
    EXPECT_EQ(platform::read_file(path).bytes, body_of(300000));
    EXPECT_EQ(calls,
              (std::vector<std::pair<uint64_t, uint64_t>>{{262144, 300000}, {300000, 300000}}));

    // Each download gets a folder of its own; upper-case digits and scheme pass.
    std::string upper = hex_of(262144);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    calls.clear();
    const std::string second =
        download_installer("HTTPS://127.0.0.1:" + port + "/files/Setup.exe?size=262144", upper,
                           std::nullopt, progress);
    EXPECT_NE(TempFolder::native(second).parent_path(), saved.parent_path());
    EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{{262144, 262144}}));
}

TEST_F(Download, ProgressTotalsComeFromTheHeaderElseTheRecord) {
    download_installer(url("/unannounced/a.exe?size=5000"), hex_of(5000), 5000, progress);
    EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{{5000, 5000}}));
    calls.clear();
    download_installer(url("/unannounced/a.exe?size=5000"), hex_of(5000), std::nullopt, progress);
    EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{{5000, 0}}));
    // A failing progress display does not stop the download.
    const Progress failing = [](uint64_t, uint64_t) { throw std::runtime_error("closed"); };
    EXPECT_NO_THROW(
        download_installer(url("/files/a.exe?size=600000"), hex_of(600000), 0, failing));
}

TEST_F(Download, RefusesBeforeAnythingIsMadeWithoutHttpsOrADigest) {
    const std::string not_https = "Đường dẫn tải không phải HTTPS, không an toàn.";
    EXPECT_EQ(failure("http://127.0.0.1:" + port + "/files/a.exe", hex_of(3000)), not_https);
    EXPECT_EQ(failure("ftp://example.com/a.exe", hex_of(3000)), not_https);
    EXPECT_EQ(failure("not an address", hex_of(3000)), not_https);
    const std::string no_digest =
        "Bản cập nhật không kèm mã băm SHA-256 nên không tải (không kiểm tra được bộ cài).";
    EXPECT_EQ(failure(url("/files/a.exe"), std::nullopt), no_digest);
    EXPECT_EQ(failure(url("/files/a.exe"), ""), no_digest);
    EXPECT_EQ(folders(), 0u);
}

TEST_F(Download, RefusesAFileThatIsNotTheOneAnnounced) {
    EXPECT_EQ(failure(url("/files/a.exe?size=3000"), hex_of(3000), 2999),
              "Bộ cài tải về sai kích thước (3000 ≠ 2999 byte).");
    const std::string bad_digest =
        "Bộ cài tải về sai mã băm SHA-256 (có thể bị hỏng hoặc bị chèn), đã bỏ.";
    EXPECT_EQ(failure(url("/files/a.exe?size=3000"), hex_of(2999)), bad_digest);
    EXPECT_EQ(failure(url("/files/a.exe?size=3000"), hex_of(3000) + " "), bad_digest);
    EXPECT_FALSE(failure(url("/short/a.exe?size=3000"), hex_of(3000), 3000).empty());
    EXPECT_NE(failure(url("/missing.exe"), hex_of(3000)).find("404"), std::string::npos);
    const std::string stranger = platform::get_env("HDB_TEST_STRANGER_PORT").value_or("");
    EXPECT_FALSE(failure("https://127.0.0.1:" + stranger + "/files/a.exe", hex_of(3000)).empty());
}

TEST_F(Download, FollowsRedirectsOnlyToHttps) {
    const std::string path = download_installer(url("/to-https?size=4000"), hex_of(4000), 4000);
    EXPECT_EQ(TempFolder::native(path).filename().string(), "to-https.exe");
    EXPECT_EQ(platform::read_file(path).bytes, body_of(4000));
    EXPECT_EQ(failure(url("/to-http"), hex_of(3000)),
              "Đường dẫn tải không phải HTTPS, không an toàn.");
    EXPECT_FALSE(failure(url("/loop"), hex_of(3000)).empty());
}

class Installer : public ::testing::Test {
  protected:
    TempFolder folder;
};

#ifdef _WIN32
TEST_F(Installer, AnUnsignedInstallerNeverRuns) {
    const std::string path = folder.file("setup.exe");
    ASSERT_TRUE(platform::write_file(path, "MZ not a signed program"));
    try {
        run_installer(path, "Halvenor");
        ADD_FAILURE() << "an unsigned installer was started";
    } catch (const UpdateError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Bộ cài không có chữ ký số hợp lệ"))
            << error.what();
    }
}
#else
TEST_F(Installer, StartsDetachedWithEachArgumentWhole) {
    const std::string dir = folder.file("hdb-update-with blanks");
    ASSERT_TRUE(platform::create_directories(dir));
    const std::string path = dir + "/setup.exe";
    ASSERT_TRUE(
        platform::write_file(path, "#!/bin/sh\nsleep 1\nprintf '%s\\n' \"$@\" > \"$0.args\"\n"));
    fs::permissions(TempFolder::native(path), fs::perms::owner_all);
    const double start = platform::clock().monotonic();
    EXPECT_EQ(run_installer(path, "Halvenor"), "silent");
    EXPECT_LT(platform::clock().monotonic() - start, 0.9);  // it did not wait
    for (int i = 0; i < 100 && !platform::file_exists(path + ".args"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(
        platform::read_file(path + ".args").bytes,
        "/VERYSILENT\n/SUPPRESSMSGBOXES\n/NORESTART\n/SP-\n/LOG=" + dir + "/hdb-update.log\n");
}
#endif

TEST_F(Installer, AMissingInstallerFailsToStart) {
    EXPECT_THROW(run_installer(folder.file("gone.exe"), "Halvenor"), UpdateError);
}

}  // namespace
}  // namespace hdb::updater
