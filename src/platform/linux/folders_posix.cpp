#include "platform/environment.h"
#include "platform/folders.h"

namespace hdb::platform {
namespace {

std::optional<std::string> non_empty_env(const char* name) {
    std::optional<std::string> value = get_env(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    while (value->size() > 1 && value->back() == '/') {
        value->pop_back();
    }
    return value;
}

// The variable when set, else `below` inside the home folder.
std::optional<std::string> env_or_home(const char* name, const char* below) {
    if (auto value = non_empty_env(name)) {
        return value;
    }
    auto home = non_empty_env("HOME");
    if (!home) {
        return std::nullopt;
    }
    return *home + "/" + below;
}

}  // namespace

std::optional<std::string> known_folder(Folder folder) {
    switch (folder) {
        case Folder::Profile:
            return non_empty_env("HOME");
        case Folder::LocalAppData:
            return env_or_home("XDG_DATA_HOME", ".local/share");
        case Folder::AppData:
            return env_or_home("XDG_CONFIG_HOME", ".config");
        case Folder::Temp:
            return non_empty_env("TMPDIR").value_or("/tmp");
        case Folder::Windows:
            return "/usr";
        case Folder::System:
            return "/usr/bin";
        case Folder::Downloads:
            return env_or_home("XDG_DOWNLOAD_DIR", "Downloads");
        case Folder::Desktop:
            return env_or_home("XDG_DESKTOP_DIR", "Desktop");
        case Folder::Documents:
            return env_or_home("XDG_DOCUMENTS_DIR", "Documents");
        case Folder::Fonts:
            return "/usr/share/fonts";
        default:
            return std::nullopt;
    }
}

}  // namespace hdb::platform
