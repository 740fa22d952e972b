#include <gtest/gtest.h>

#include "folders/folders.h"
#include "platform_testing/environment.h"

namespace hdb::folders {
namespace {

using platform::testing::ScopedEnvironment;

using Paths = std::vector<std::string>;

TEST(PathsIn, FindsPathsInFreeText) {
    const struct {
        const char* text;
        Paths paths;
    } cases[] = {
        {"copy \"C:\\a b\\x.txt\" D:\\y", {"C:\\a b\\x.txt", "D:\\y"}},
        {"dir C:\\Users\\An && del D:\\x", {"C:\\Users\\An && del D:\\x"}},
        {"open https://example.com/a?b", {"s://example.com/a"}},
        {"see ~/Documents/report.docx.", {"~/Documents/report.docx"}},
        {"~", {}},
        {"a/tmp/x", {}},
        {"/Usersfoo/x", {"/Users"}},
        {"/Users/an/file) ok", {"/Users/an/file) ok"}},
        {"%1%\\x", {}},
        {"%APPDATA%\\Claude;", {"%APPDATA%\\Claude"}},
        {"\\\\server\\share\\f.txt,", {"\\\\server\\share\\f.txt"}},
        {"x:/\ny:\\z", {"x:/", "y:\\z"}},
        {"1.5/tmp/x and :/opt", {}},
        {"/tmp~x:\\a", {"/tmp", "x:\\a"}},
        {"ở/tmp/x", {}},
        {"  (/var/log/x.log)", {"/var/log/x.log"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths_in(c.text), c.paths) << c.text;
    }
}

// A file address names a path: the path is what is judged and shown.
TEST(PathsIn, TakesAFileAddressAsThePathItNames) {
    const struct {
        const char* text;
        Paths paths;
    } cases[] = {
        {"file:///C:/Windows/evil.dll", {"C:/Windows/evil.dll"}},
        {"mở FILE:///c:/Users/An/a%20b.txt.", {"c:/Users/An/a b.txt"}},
        {"file:///C:/Work/..%2F..%2FWindows", {"C:/Work/../../Windows"}},
        {"file://localhost/D:/x", {"D:/x"}},
        {"file:///C|/Windows", {"C:/Windows"}},
        {"file:/C:/x", {"C:/x"}},
        {"file://server/share/f.txt", {"\\\\server/share/f.txt"}},
        {"file:///etc/passwd", {"/etc/passwd"}},
        {"file:", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths_in(c.text), c.paths) << c.text;
    }
}

// Names typed into a file dialog's name box, against the folder it shows.
TEST(TypedIn, ResolvesRelativeNamesAgainstTheDialogsFolder) {
    EXPECT_EQ(typed_name_kind("report.docx"), TypedName::Plain);
    EXPECT_EQ(typed_name_kind(" \"notes 2.txt\" "), TypedName::Plain);
    EXPECT_EQ(typed_name_kind("C:\\x"), TypedName::FullPath);
    EXPECT_EQ(typed_name_kind("\\\\srv\\share"), TypedName::FullPath);
    EXPECT_EQ(typed_name_kind("File:///C:/x"), TypedName::FullPath);
    for (const char* name : {"..\\x", "sub/x", "\\Windows", "C:", "c:x", "..", ".", "%TEMP%"}) {
        EXPECT_EQ(typed_name_kind(name), TypedName::Relative) << name;
    }
    const struct {
        const char* name;
        const char* folder;
        std::optional<std::string> full;
    } cases[] = {
        {"..\\..\\Windows\\System32\\evil.dll", "D:\\Work", "D:\\Windows\\System32\\evil.dll"},
        {"..\\Secret\\out.txt", "D:\\Work\\Sub", "D:\\Work\\Secret\\out.txt"},
        {"sub/../../x.txt", "D:\\Work", "D:\\x.txt"},
        {"\\Windows\\evil.dll", "D:\\Work", "D:\\Windows\\evil.dll"},
        {"/Windows/evil.dll", "\\\\srv\\share\\Work", "\\\\srv\\share\\Windows\\evil.dll"},
        {"d:..\\x", "D:\\Work", "D:\\x"},
        {"C:", "C:\\Work", "C:\\Work"},
        {"C:", "D:\\Work", std::nullopt},
        {"C:evil.dll", "D:\\Work", std::nullopt},
        {"..\\x", "", std::nullopt},
        {"..\\x", "This PC", std::nullopt},
        {"\"..\\x.txt\"", "D:\\Work", "D:\\x.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typed_in(c.name, c.folder), c.full) << c.name << " in " << c.folder;
    }
}

TEST(TypedIn, ExpandsEnvironmentReferencesFirst) {
    const ScopedEnvironment place({{"HDB_TEST_PLACE", "C:\\Secret"}});
    EXPECT_EQ(typed_in("%HDB_TEST_PLACE%\\x.txt", "D:\\Work"), "C:\\Secret\\x.txt");
}

}  // namespace
}  // namespace hdb::folders
