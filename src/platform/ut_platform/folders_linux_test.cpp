#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/folders.h"
#include "platform_testing/environment.h"

namespace hdb::platform {
namespace {

TEST(KnownFolderOnLinux, MapsHomeAndXdgVariables) {
    const testing::ScopedEnvironment vars{{"HOME", "/home/lan/"},
                                          {"XDG_DATA_HOME", std::nullopt},
                                          {"XDG_CONFIG_HOME", std::nullopt},
                                          {"XDG_DOWNLOAD_DIR", std::nullopt},
                                          {"XDG_DESKTOP_DIR", std::nullopt},
                                          {"XDG_DOCUMENTS_DIR", std::nullopt},
                                          {"TMPDIR", std::nullopt}};
    const std::pair<Folder, std::string> defaults[] = {
        {Folder::Profile, "/home/lan"},
        {Folder::LocalAppData, "/home/lan/.local/share"},
        {Folder::AppData, "/home/lan/.config"},
        {Folder::Temp, "/tmp"},
        {Folder::Downloads, "/home/lan/Downloads"},
        {Folder::Desktop, "/home/lan/Desktop"},
        {Folder::Documents, "/home/lan/Documents"},
        {Folder::Windows, "/usr"},
        {Folder::System, "/usr/bin"},
    };
    for (const auto& [folder, path] : defaults) {
        EXPECT_EQ(known_folder(folder), path);
    }
    set_env("XDG_CONFIG_HOME", "/cfg");
    set_env("XDG_DOWNLOAD_DIR", "/home/lan/Tải về");
    set_env("TMPDIR", "/var/tmp/");
    EXPECT_EQ(known_folder(Folder::AppData), "/cfg");
    EXPECT_EQ(known_folder(Folder::Downloads), "/home/lan/Tải về");
    EXPECT_EQ(known_folder(Folder::Temp), "/var/tmp");
    set_env("HOME", "");
    EXPECT_FALSE(known_folder(Folder::Profile));
    EXPECT_FALSE(known_folder(Folder::Desktop));
}

}  // namespace
}  // namespace hdb::platform
