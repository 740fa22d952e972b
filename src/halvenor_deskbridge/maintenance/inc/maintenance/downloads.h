#pragma once
// Installer downloads: the address checks (https only, no user name, no
// local or private host, on every redirect too), one download at a time on
// a background thread into the download folder, 4 GiB at most, the SHA-256
// of what arrived and the signer's name, and opening a finished download.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::maintenance {

inline constexpr std::string_view kInstallerExts[] = {
    ".exe", ".msi", ".msix", ".msixbundle", ".appx", ".zip", ".dmg", ".pkg"};
// Addresses of pages that answer with the file.
inline constexpr std::string_view kDownloadPageExts[] = {
    ".php", ".asp", ".aspx", ".ashx", ".jsp", ".cgi", ".do"};
inline constexpr uint64_t kDownloadMax = uint64_t{1} << 32;  // 4 GiB, allowed exactly

// Whether the name ends with an installer suffix (any letter case).
bool has_installer_suffix(std::string_view name);
// The installer suffixes joined by ", ".
std::string installer_suffix_list();

// The file name an address names (possibly empty): the decoded last part of
// its path made a clean file name. Throws ValueError with the Vietnamese
// reason when the address is refused.
std::string check_url(std::string_view url);

// Whether a host (lower case) is this computer or one on a local or private
// network: the local names, single-label names and address literals that
// are not globally reachable, in every spelling the system accepts
// ("127.1", "0177.0.0.1", "2130706433", a trailing dot).
bool is_local_host(std::string_view host);

// A name safe to create in a folder: the characters Windows refuses in file
// names become "_", it is cut to 150 characters, and a reserved device name
// as its stem ("NUL", "COM1", ...) gets a "_" in front.
std::string clean_file_name(std::string_view name);

// The download folder "Downloads\Halvenor Deskbridge" in the user's home
// folder, created when missing. Throws SystemError when it cannot be.
std::string download_dir();

// The last download, as a copy.
struct DownloadRecord {
    std::string url;
    double start = 0;
    bool done = false;
    uint64_t got = 0;    // bytes written so far
    uint64_t total = 0;  // the announced size, 0 when none was announced
    // When done:
    bool ok = false;
    std::string file;  // full path of the saved file
    std::string sha256;
    std::string signer;
    std::string host;  // host of the final address, with its port when it names one
    std::string error;
};

bool busy();

// Checks the address (its ValueError passes on), then starts the download
// thread. Throws StateError "Đang tải một tệp khác, chờ xong rồi tải tiếp."
// while a download runs.
void start_download(const std::string& url);

// Empty before the first download.
std::optional<DownloadRecord> download_status();

// The simple name of the certificate that signed the file, when its
// Authenticode signature is valid (.exe, .msi, .msix, .msixbundle, .appx);
// else empty. Never throws.
std::string signer(const std::string& path);
// The PowerShell script that asks for it.
std::string signer_script(const std::string& full_path);

// The resolved path when `path` names an existing regular file with an
// installer suffix directly inside the download folder.
std::optional<std::string> is_downloaded(const std::string& path);

// Opens the file with the shell's default action and returns the name of the
// process that will show it: "explorer" (.zip), "msiexec" (.msi),
// "appinstaller" (.msix, .msixbundle, .appx), else the file's stem in lower
// case. Throws SystemError when the shell cannot open it.
std::string launch_installer(const std::string& path);
// The process name alone, without opening anything.
std::string installer_process(const std::string& path);

}  // namespace hdb::maintenance
