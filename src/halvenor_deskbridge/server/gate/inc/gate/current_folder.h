#pragma once
// Which folder a click, a key chord or typed text would act on: the folder
// File Explorer or a file dialog shows, the folder of the document whose
// path the work window's title holds, and the folder behind a shell pop-up
// menu. They only look.
#include <optional>
#include <string>

#include "platform/geometry.h"

namespace hdb::server {

struct FolderView {
    // nullopt when not found, "" for a place that is no drive or network path.
    std::optional<std::string> folder{};
    std::string kind{};  // "explorer", "save", "open" or "" (none of these)
    bool operator==(const FolderView&) const = default;
};

// The work window as File Explorer, a save dialog or an open dialog, with the
// folder it shows; {nullopt, ""} for any other window.
FolderView current_folder();

// The folder of the first path in the work window's title, or nullopt.
std::optional<std::string> active_doc_folder();

struct PopupFolder {
    bool is_exp = false;                  // the point lies on a window of the shell
    std::optional<std::string> folder{};  // what the frontmost File Explorer shows
    bool operator==(const PopupFolder&) const = default;
};

PopupFolder explorer_popup_folder(std::optional<platform::Point> point);

}  // namespace hdb::server
