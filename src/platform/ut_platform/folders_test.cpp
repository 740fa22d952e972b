#include "platform/folders.h"

#include <gtest/gtest.h>

#include "platform/files.h"

namespace hdb::platform {
namespace {

bool is_absolute(const std::string& path) {
#ifdef _WIN32
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
#else
    return path.starts_with("/");
#endif
}

TEST(KnownFolder, GivesAbsoluteFoldersWithoutTrailingSeparator) {
    for (Folder folder :
         {Folder::Profile, Folder::LocalAppData, Folder::AppData, Folder::Temp, Folder::Windows,
          Folder::System, Folder::Downloads, Folder::Desktop, Folder::Documents}) {
        SCOPED_TRACE(static_cast<int>(folder));
        const auto path = known_folder(folder);
        ASSERT_TRUE(path);
        EXPECT_TRUE(is_absolute(*path)) << *path;
        EXPECT_NE(path->back(), '\\');
        if (path->size() > 1) {
            EXPECT_NE(path->back(), '/');
        }
    }
    for (Folder folder : {Folder::Profile, Folder::Temp, Folder::Windows, Folder::System}) {
        EXPECT_TRUE(is_directory(known_folder(folder).value_or("")));
    }
}

#ifdef _WIN32
TEST(KnownFolder, PlacesTheSystemFolderInTheWindowsFolder) {
    const std::string windows = known_folder(Folder::Windows).value();
    EXPECT_EQ(known_folder(Folder::System).value().substr(0, windows.size() + 1), windows + "\\");
}
#endif

}  // namespace
}  // namespace hdb::platform
