#pragma once
// The document applications that take code sent straight into them, how
// each is reached (its COM ProgID) and the language its scripts are
// written in, and the lookup from the name the AI gives to one of them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hdb::scripting {

// Script language tags: how the runner hands code to the application.
inline constexpr std::string_view kLangJs = "js";                   // DoJavaScript
inline constexpr std::string_view kLangJsInDesign = "js_indesign";  // DoScript, JavaScript
inline constexpr std::string_view kLangPs = "ps";                   // PowerShell with $app

struct ScriptApp {
    std::string_view key;     // lower case; stored in recipes, listed to the AI
    std::string_view name;    // display name in the action texts
    std::string_view exe;     // executable file name, lower case
    std::string_view progid;  // COM ProgID bound or started by the host script
    std::string_view lang;    // one of the tags above
    bool operator==(const ScriptApp&) const = default;
};

// In the order the refusal texts list them.
inline constexpr std::array<ScriptApp, 16> kApps = {{
    {"photoshop", "Adobe Photoshop", "photoshop.exe", "Photoshop.Application", kLangJs},
    {"illustrator", "Adobe Illustrator", "illustrator.exe", "Illustrator.Application", kLangJs},
    {"indesign", "Adobe InDesign", "indesign.exe", "InDesign.Application", kLangJsInDesign},
    {"excel", "Microsoft Excel", "excel.exe", "Excel.Application", kLangPs},
    {"word", "Microsoft Word", "winword.exe", "Word.Application", kLangPs},
    {"powerpoint", "Microsoft PowerPoint", "powerpnt.exe", "PowerPoint.Application", kLangPs},
    {"outlook", "Microsoft Outlook", "outlook.exe", "Outlook.Application", kLangPs},
    {"autocad", "AutoCAD", "acad.exe", "AutoCAD.Application", kLangPs},
    {"visio", "Microsoft Visio", "visio.exe", "Visio.Application", kLangPs},
    {"project", "Microsoft Project", "winproj.exe", "MSProject.Application", kLangPs},
    {"publisher", "Microsoft Publisher", "mspub.exe", "Publisher.Application", kLangPs},
    {"coreldraw", "CorelDRAW", "coreldrw.exe", "CorelDRAW.Application", kLangPs},
    {"solidworks", "SolidWorks", "sldworks.exe", "SldWorks.Application", kLangPs},
    {"zwcad", "ZWCAD", "zwcad.exe", "ZWCAD.Application", kLangPs},
    {"bricscad", "BricsCAD", "bricscad.exe", "BricscadApp.AcadApplication", kLangPs},
    {"gstarcad", "GstarCAD", "gcad.exe", "GCAD.Application", kLangPs},
}};

// The most characters of script output handed back.
inline constexpr std::size_t kOutputMax = 3000;
// Exit code of a script the strict validator refused ("HDB_BLOCKED:" output).
inline constexpr int kBlockedExit = 3;
// Exit code of a PowerShell syntax error found by the validator ("HDB_SYNTAX:").
inline constexpr int kSyntaxExit = 4;

// The application for a display name, key, executable name or short form
// ("Microsoft Excel", "EXCEL.EXE", "xl"); nothing when none matches. No
// fuzzy matching: a name with another word left over is not found.
std::optional<ScriptApp> find(std::string_view app);

// The keys in table order joined by ", ".
std::string supported_names();

}  // namespace hdb::scripting
