#pragma once
// The update installer: downloaded into a new folder of its own in the
// temporary folder and checked against the service's size and SHA-256 (a
// missing digest refuses the download), then started detached for an
// unattended install once its Authenticode signature names the expected
// publisher (Windows).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/authenticode.h"

namespace hdb::updater {

inline constexpr size_t kReadSize = 262144;
inline constexpr double kDownloadTimeout = 30.0;
inline constexpr std::string_view kFolderPrefix = "hdb-update-";
inline constexpr std::string_view kInstallerLog = "hdb-update.log";

// Called after every block with the bytes received so far and the bytes
// expected (0 when unknown), on the downloading thread.
using Progress = std::function<void(uint64_t got, uint64_t total)>;

// The installer's file name for an address: the last segment of its path
// as written, "installer.exe" when empty, ".exe" appended unless it ends in
// .exe, .dmg, .pkg or .msi; characters that would name another folder, a
// stream or a device are replaced, so the file stays in its folder.
std::string installer_name(std::string_view url);

// Downloads `url` (https, redirects followed to https only) and returns the
// saved file's full path once its size (when `size` is given and not 0) and
// SHA-256 (required) match. Throws UpdateError with the reason.
std::string download_installer(const std::string& url, const std::optional<std::string>& sha256,
                               std::optional<int64_t> size, const Progress& progress = {},
                               double timeout = kDownloadTimeout);

// The installer's arguments after its path: unattended, no restart, its log
// beside it.
std::vector<std::string> installer_arguments(const std::string& path);

// Why a signature does not admit the installer; empty when it does.
std::string signature_refusal(const platform::Signature& signature, std::string_view publisher);

// Starts the installer detached, without waiting, and returns "silent". On
// Windows it must first carry a valid Authenticode signature of
// `publisher`; the file is held unchangeable from that check until it has
// started. Throws UpdateError when it is refused or cannot start.
std::string run_installer(const std::string& path, std::string_view publisher);
// The same with the publisher of the settings.
std::string run_installer(const std::string& path);

}  // namespace hdb::updater
