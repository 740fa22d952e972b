// Installer downloads from the test's HTTPS server on 127.0.0.1 (certificate
// checks on, against an authority made for the run), into the download
// folder of a profile of the test's own where the system lets it choose one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "maintenance/address.h"
#include "maintenance/downloads.h"
#include "maintenance/errors.h"
#include "platform/clock.h"
#include "platform/digest.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/https.h"
#include "platform_testing/environment.h"
#include "platform_testing/links.h"
#include "platform_testing/temp_folder.h"
#include "platform_testing/test_authority.h"
#ifndef _WIN32
#include "sim/journal.h"
#endif

namespace hdb::maintenance {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScopedEnvironment;
using platform::testing::TempFolder;

class Download : public ::testing::Test {
  protected:
    TempFolder profile;
#ifndef _WIN32
    // The profile, and so the download folder, is the test's own.
    ScopedEnvironment env{{"HOME", profile.path()}};
#endif
    std::string port = platform::get_env("HDB_TEST_HTTPS_PORT").value_or("");
    const ScopedLoopbackForTests loopback;
    std::set<std::string> before;
    bool folder_existed = false;

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + port + path; }

    void SetUp() override {
        ASSERT_FALSE(port.empty()) << "run through https_server.py";
        folder_existed = platform::is_directory(folder());
        before = names();
    }

    // Under Wine the profile is the prefix's: take away only what came.
    void TearDown() override {
        for (const std::string& name : added()) {
            fs::remove_all(TempFolder::native(folder() + "/" + name));
        }
        if (!folder_existed) {
            platform::remove_empty_folder(folder());
        }
    }

    static std::string folder() { return download_dir(); }

    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : platform::list_directory(folder()).value_or(
                 std::vector<platform::DirectoryEntry>{})) {
            found.insert(entry.name);
        }
        return found;
    }

    // The names that came since the test began.
    std::set<std::string> added() const {
        std::set<std::string> found;
        for (const std::string& name : names()) {
            if (!before.contains(name)) {
                found.insert(name);
            }
        }
        return found;
    }

    static DownloadRecord finish(const std::string& address) {
        start_download(address);
        for (int i = 0; i < 3000; ++i) {
            const auto record = download_status();
            if (record && record->done) {
                return *record;
            }
            platform::real_clock().sleep(0.02);
        }
        ADD_FAILURE() << "the download did not finish";
        return {};
    }

    static std::string file_name(const DownloadRecord& record) {
        return fs::path(TempFolder::native(record.file)).filename().string();
    }
};

const auto* const kTrust =
    ::testing::AddGlobalTestEnvironment(new platform::testing::TrustTheTestAuthority);

using TrustedDownload = Download;

TEST_F(Download, ChecksTheServersCertificate) {
    const std::string stranger = platform::get_env("HDB_TEST_STRANGER_PORT").value_or("");
    const DownloadRecord record = finish("https://127.0.0.1:" + stranger + "/files/untrusted.exe");
    EXPECT_FALSE(record.ok);
    EXPECT_TRUE(record.error.starts_with("lỗi khi tải: ")) << record.error;
    EXPECT_EQ(names(), before);
}

TEST_F(TrustedDownload, SavesTheWholeFileWithItsDigest) {
    const DownloadRecord record = finish(url("/files/Setup%20Tool.EXE?size=3000000"));
    ASSERT_TRUE(record.ok) << record.error;
    EXPECT_EQ(file_name(record), "Setup Tool.EXE");
    EXPECT_EQ(record.got, 3000000u);
    EXPECT_EQ(record.total, 3000000u);
    EXPECT_EQ(record.host, "127.0.0.1:" + port);
    EXPECT_EQ(record.signer, "");  // no valid signature (and no PowerShell here)
    const std::string bytes = platform::read_file(record.file).bytes;
    EXPECT_EQ(bytes.size(), 3000000u);
    EXPECT_EQ(record.sha256, platform::to_hex(platform::sha256(bytes)));
    EXPECT_EQ(is_downloaded(record.file), record.file);
    EXPECT_EQ(added(), std::set<std::string>{"Setup Tool.EXE"});  // no part file left
}

TEST_F(TrustedDownload, NamesTheFileAfterRedirectsAndTheServersWord) {
    const std::pair<std::string, std::string> cases[] = {
        {"/latest", "tool-1.2.exe"},
        {"/dir/relative", "rel.msi"},
        {"/chain/9", "chain.exe"},  // ten redirects
        {"/cd", "first.exe"},
        {"/cdstar", "my%20setup.exe"},
        {"/cddevice", "_NUL.exe"},
        {"/unannounced.exe", "unannounced.exe"},
    };
    for (const auto& [path, name] : cases) {
        const DownloadRecord record = finish(url(path));
        EXPECT_TRUE(record.ok) << path << ": " << record.error;
        EXPECT_EQ(file_name(record), name) << path;
    }
}

TEST_F(TrustedDownload, FailsWithoutLeavingAFileBehind) {
    const std::string list = ".exe, .msi, .msix, .msixbundle, .appx, .zip, .dmg, .pkg";
    const std::pair<std::string, std::string> cases[] = {
        {"/to-http", "trang chuyển sang đường dẫn không an toàn (http)"},
        {"/to-local",
         "Chỉ tải từ trang web trên mạng, không tải từ máy nội bộ (localhost, 192.168..., 10...)."},
        {"/chain/10", "trang chuyển hướng quá 10 lần"},
        {"/huge.exe", "tệp lớn hơn 4 GB"},
        {"/page", "tệp 'page' không phải bộ cài (" + list + ")"},
        {"/missing.exe", "máy chủ trả lỗi HTTP 404"},
        {"/short/cut.exe", "tải bị ngắt giữa chừng (nhận 500 trên 1000 byte)"},
        {"/max.exe", "tải bị ngắt giữa chừng (nhận 100 trên 4294967296 byte)"},
    };
    for (const auto& [path, error] : cases) {
        const DownloadRecord record = finish(url(path));
        EXPECT_FALSE(record.ok) << path;
        EXPECT_EQ(record.error, error) << path;
    }
    EXPECT_EQ(names(), before);
}

TEST_F(TrustedDownload, AFailedDownloadKeepsTheEarlierFileOfThatName) {
    const DownloadRecord good = finish(url("/files/keep.exe?size=700"));
    ASSERT_TRUE(good.ok) << good.error;
    const DownloadRecord cut = finish(url("/short/keep.exe"));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(platform::read_file(good.file).bytes.size(), 700u);
    EXPECT_EQ(added(), std::set<std::string>{"keep.exe"});  // no part file left
    const DownloadRecord again = finish(url("/files/keep.exe?size=900"));
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(platform::read_file(again.file).bytes.size(), 900u);  // replaced
}

// A hard or symbolic link to another file, planted in the download folder
// under the name the part file had before, is never written through.
TEST_F(TrustedDownload, NeverWritesThroughALinkBesideTheDestination) {
    const platform::testing::FileElsewhere outside;
    ASSERT_TRUE(platform::create_directories(folder()));
    for (const platform::testing::LinkKind kind : platform::testing::kLinkKinds) {
        SCOPED_TRACE(platform::testing::link_kind_name(kind));
        const std::string name =
            kind == platform::testing::LinkKind::Hard ? "hard.exe" : "symbolic.exe";
        if (!platform::testing::make_link(kind, outside.path(), folder() + "/" + name + ".part")) {
            continue;
        }
        const DownloadRecord record = finish(url("/files/" + name + "?size=700"));
        ASSERT_TRUE(record.ok) << record.error;
        EXPECT_TRUE(outside.untouched());
        EXPECT_EQ(platform::read_file(record.file).bytes.size(), 700u);
        EXPECT_FALSE(platform::testing::is_link(record.file));
    }
}

TEST_F(TrustedDownload, OneDownloadAtATime) {
    start_download(url("/slow.exe"));
    EXPECT_TRUE(busy());
    EXPECT_THROW(start_download("http://example.com/a.exe"), ValueError);  // the address first
    try {
        start_download(url("/files/other.exe"));
        ADD_FAILURE() << "a second download started";
    } catch (const StateError& refused) {
        EXPECT_STREQ(refused.what(), "Đang tải một tệp khác, chờ xong rồi tải tiếp.");
    }
    const auto running = download_status();
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->done);
    EXPECT_EQ(running->url, url("/slow.exe"));
    for (int i = 0; i < 3000 && busy(); ++i) {
        platform::real_clock().sleep(0.02);
    }
    const auto record = download_status();
    ASSERT_TRUE(record && record->done);
    EXPECT_TRUE(record->ok) << record->error;
    EXPECT_EQ(record->got, 2048u);
}

TEST_F(TrustedDownload, TellsWhenTheHostCannotBeReached) {
    const DownloadRecord record = finish("https://127.0.0.1:1/a.exe");
    EXPECT_FALSE(record.ok);
    EXPECT_EQ(record.error,
              "không kết nối được tới 127.0.0.1 (connection refused). Kiểm tra mạng hoặc đường dẫn.");
}

TEST_F(TrustedDownload, KnowsWhatIsAFinishedDownload) {
    const DownloadRecord record = finish(url("/files/Finished.msi"));
    ASSERT_TRUE(record.ok) << record.error;
    platform::create_directories(folder() + "/sub");
    platform::write_file(folder() + "/sub/inner.exe", "x");
    platform::write_file(folder() + "/notes.txt", "x");
    EXPECT_FALSE(is_downloaded(folder() + "/sub/inner.exe"));
    EXPECT_FALSE(is_downloaded(folder() + "/notes.txt"));
    EXPECT_FALSE(is_downloaded(folder() + "/missing.exe"));
    EXPECT_FALSE(is_downloaded(folder() + "/sub/../sub"));
    EXPECT_FALSE(is_downloaded(profile.file("Finished.msi")));
#ifdef _WIN32
    EXPECT_EQ(is_downloaded(folder() + "\\FINISHED.MSI"), record.file);
#else
    sim::clear_journal();
    EXPECT_EQ(launch_installer(record.file), "msiexec");
    const auto opened = sim::journal("launch");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].find("way")->as_string(), "shell");
    EXPECT_EQ(opened[0].find("target")->as_string(), record.file);
#endif
    EXPECT_EQ(signer(folder() + "/notes.txt"), "");
}

}  // namespace
}  // namespace hdb::maintenance
