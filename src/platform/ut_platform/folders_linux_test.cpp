#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/folders.h"

namespace hdb::platform {
namespace {

// Sets variables for one test and restores them after.
class Variables {
  public:
    void set(const std::string& name, const std::optional<std::string>& value) {
        saved_.emplace_back(name, get_env(name));
        if (value) {
            set_env(name, *value);
        } else {
            unset_env(name);
        }
    }
    ~Variables() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                set_env(it->first, *it->second);
            } else {
                unset_env(it->first);
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(KnownFolderOnLinux, MapsHomeAndXdgVariables) {
    Variables vars;
    vars.set("HOME", "/home/lan/");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOWNLOAD_DIR",
                             "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "TMPDIR"}) {
        vars.set(name, std::nullopt);
    }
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
    vars.set("XDG_CONFIG_HOME", "/cfg");
    vars.set("XDG_DOWNLOAD_DIR", "/home/lan/Tải về");
    vars.set("TMPDIR", "/var/tmp/");
    EXPECT_EQ(known_folder(Folder::AppData), "/cfg");
    EXPECT_EQ(known_folder(Folder::Downloads), "/home/lan/Tải về");
    EXPECT_EQ(known_folder(Folder::Temp), "/var/tmp");
    vars.set("HOME", "");
    EXPECT_FALSE(known_folder(Folder::Profile));
    EXPECT_FALSE(known_folder(Folder::Desktop));
}

}  // namespace
}  // namespace hdb::platform
