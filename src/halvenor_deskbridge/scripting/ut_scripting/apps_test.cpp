#include "scripting/apps.h"

#include <gtest/gtest.h>

namespace hdb::scripting {
namespace {

TEST(Find, NamesKeysExecutablesAndShortForms) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Microsoft Excel", "excel"},
        {"excel", "excel"},
        {"EXCEL.EXE", "excel"},
        {"  Excel.exe  ", "excel"},
        {"xl", "excel"},
        {"WINWORD.EXE", "word"},
        {"POWERPNT.EXE", "powerpoint"},
        {"ppt", "powerpoint"},
        {"acad.exe", "autocad"},
        {"BricscadApp", "bricscad"},
        {"Adobe Photoshop 2025", "photoshop"},
        {"AutoCAD 2024", "autocad"},
        {"ps", "photoshop"},
        {"gcad.exe", "gstarcad"},
    };
    for (const auto& [name, key] : cases) {
        const auto found = find(name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->key, key) << name;
    }
    for (std::string_view name : {"Excel.Application", "MS Word", "Autodesk AutoCAD",
                                  "Microsoft Office Excel", "", "excel.exe.lnk"}) {
        EXPECT_FALSE(find(name)) << name;
    }
}

TEST(Find, EveryExecutableFindsItsOwnEntry) {
    for (const ScriptApp& app : kApps) {
        EXPECT_EQ(find(app.exe), app) << app.exe;
        EXPECT_EQ(find(app.exe.substr(0, app.exe.size() - 4)), app) << app.exe;
        EXPECT_EQ(find(app.name), app) << app.name;
    }
}

TEST(SupportedNames, KeysInTableOrder) {
    EXPECT_EQ(supported_names(),
              "photoshop, illustrator, indesign, excel, word, powerpoint, outlook, autocad, visio, "
              "project, publisher, coreldraw, solidworks, zwcad, bricscad, gstarcad");
}

}  // namespace
}  // namespace hdb::scripting
