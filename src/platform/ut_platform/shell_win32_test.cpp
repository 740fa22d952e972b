// Registry strings and shell folders, read from the Windows (Wine) registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/shell.h"

namespace hdb::platform {
namespace {

// A key of our own under HKCU, deleted with everything in it afterwards.
class ScratchKey {
  public:
    ScratchKey()
        : path_(L"Software\\HalvenorDeskbridgeTest\\" + std::to_wstring(GetCurrentProcessId())) {}
    ~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    std::string path() const { return std::string(path_.begin(), path_.end()); }  // ASCII
    void set_string(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, type, value.c_str(),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void set_number(const wchar_t* name, DWORD value) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, path_.c_str(), name, REG_DWORD, &value,
                                  sizeof(value)),
                  ERROR_SUCCESS);
    }

  private:
    std::wstring path_;
};

TEST(RegistryString, ReadsPlainAndExpandableStrings) {
    ScratchKey key;
    SetEnvironmentVariableW(L"HDB_SHELL_TEST_PLACE", L"C:\\Nơi thử");
    SetEnvironmentVariableW(L"HDB_SHELL_TEST_UNSET", nullptr);
    const std::wstring long_value(1000, L'ệ');
    key.set_string(L"plain", L"Tiếng Việt");
    key.set_string(L"", L"the default value");
    key.set_string(L"long", long_value);
    key.set_string(L"expand", L"%HDB_SHELL_TEST_PLACE%\\Desktop", REG_EXPAND_SZ);
    key.set_string(L"unset", L"%HDB_SHELL_TEST_UNSET%\\Desktop", REG_EXPAND_SZ);
    key.set_string(L"not expanded", L"%HDB_SHELL_TEST_PLACE%", REG_SZ);
    key.set_number(L"number", 7);

    struct Case {
        std::string name;
        std::optional<std::string> expected;
    };
    std::string long_utf8;
    for (int i = 0; i < 1000; ++i) {
        long_utf8 += "ệ";
    }
    const Case cases[] = {
        {"plain", "Tiếng Việt"},
        {"", "the default value"},
        {"long", long_utf8},
        {"expand", "C:\\Nơi thử\\Desktop"},
        {"unset", "%HDB_SHELL_TEST_UNSET%\\Desktop"},
        {"not expanded", "%HDB_SHELL_TEST_PLACE%"},
        {"number", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry_string(RegistryHive::CurrentUser, key.path(), c.name), c.expected)
            << "value '" << c.name << "'";
    }
    EXPECT_FALSE(registry_string(RegistryHive::CurrentUser, key.path() + "\\nope", "plain"));
}

TEST(RegistryString, ReadsTheMachineHive) {
    const auto root =
        registry_string(RegistryHive::LocalMachine,
                        "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot");
    ASSERT_TRUE(root.has_value());
    EXPECT_FALSE(root->empty());
}

TEST(ShellFolders, NameTheStartMenuAndDesktopFolders) {
    const ShellFolders folders = shell_folders();
    EXPECT_TRUE(folders.user_start_menu.ends_with("\\Start Menu\\Programs"))
        << folders.user_start_menu;
    EXPECT_TRUE(folders.common_start_menu.ends_with("\\Start Menu\\Programs"))
        << folders.common_start_menu;
    EXPECT_TRUE(folders.user_desktop.ends_with("Desktop")) << folders.user_desktop;
    EXPECT_TRUE(folders.public_desktop.ends_with("Desktop")) << folders.public_desktop;
    EXPECT_NE(folders.user_desktop, folders.public_desktop);
}

TEST(ShellFolders, TheUserShellFolderForTheDesktopIsExpanded) {
    const std::optional<std::string> desktop = user_shell_folder("Desktop");
    ASSERT_TRUE(desktop.has_value());
    EXPECT_EQ(desktop->find('%'), std::string::npos) << *desktop;
    EXPECT_TRUE(desktop->ends_with("Desktop")) << *desktop;
}

}  // namespace
}  // namespace hdb::platform
