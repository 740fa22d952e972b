#include <gtest/gtest.h>

#include "folders/folders.h"

namespace hdb::folders {
namespace {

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

}  // namespace
}  // namespace hdb::folders
