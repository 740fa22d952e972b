#include "scripting/apps.h"

#include <algorithm>
#include <utility>

#include "text/trim.h"

namespace hdb::scripting {
namespace {

// Short forms and executable stems that are not keys themselves.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kAliases = {{
    {"ps", "photoshop"},
    {"ai", "illustrator"},
    {"id", "indesign"},
    {"xl", "excel"},
    {"ppt", "powerpoint"},
    {"acad", "autocad"},
    {"winword", "word"},
    {"powerpnt", "powerpoint"},
    {"corel", "coreldraw"},
    {"coreldrw", "coreldraw"},
    {"sldworks", "solidworks"},
    {"msproject", "project"},
    {"winproj", "project"},
    {"mspub", "publisher"},
    {"gcad", "gstarcad"},
    {"bricscadapp", "bricscad"},
}};

void erase_all(std::string& text, std::string_view word) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
        text.erase(at, word.size());
    }
}

}  // namespace

std::optional<ScriptApp> find(std::string_view app) {
    std::string name = text::to_lower(text::trim(app));
    if (name.ends_with(".exe")) {
        name.resize(name.size() - 4);
    }
    erase_all(name, "microsoft");
    erase_all(name, "adobe");
    std::erase_if(name, [](char c) { return c < 'a' || c > 'z'; });
    std::string_view key = name;
    for (const auto& [alias, target] : kAliases) {
        if (alias == key) {
            key = target;
            break;
        }
    }
    for (const ScriptApp& entry : kApps) {
        if (entry.key == key) {
            return entry;
        }
    }
    return std::nullopt;
}

std::string supported_names() {
    std::string names;
    for (const ScriptApp& entry : kApps) {
        if (!names.empty()) {
            names += ", ";
        }
        names += entry.key;
    }
    return names;
}

}  // namespace hdb::scripting
