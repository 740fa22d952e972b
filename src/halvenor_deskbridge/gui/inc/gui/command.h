#pragma once
// What a button of the panel does, as data: the view reports the command of
// the button that was pressed and the panel carries it out.
#include <string>
#include <utility>

namespace hdb::gui {

struct Command {
    enum class Kind {
        None,
        Stop,          // switch the emergency stop on
        AllowAgain,    // switch it off
        ToggleClient,  // connect or disconnect `key`
        UseClient,     // make `key` the client that works
        AskOpen,       // the open-chat dialog for `key`
        OpenClient,    // open `key` at once (`restart`)
        ShowPage,      // show the page `key`
        TestCapture,   // the readiness check
        SplitScreen,
        CheckUpdate,
        ShowWindow,  // the tray's open item and a click on the icon
        Quit,        // the tray's quit item
        FilterLog,   // the log page's search text changed
        ClearLog,    // the log page's "Xoá lịch sử"
        Copy,        // put `key` on the clipboard (the guide's samples)
        // The safety page.
        PickMode,           // choose the ask mode `key`
        ToggleEveryAction,  // ask before every click and key press
        ToggleFullAccess,
        ToggleSplit,     // split the screen with the AI client
        PickSide,        // the AI client's side `key`, "left" or "right"
        PickWidthShare,  // the AI client's share of the width, `key` in per cent
        SaveSettings,
        RevertSettings,
    };
    Command() = default;
    Command(Kind kind, std::string key = "", bool restart = false)
        : kind(kind), key(std::move(key)), restart(restart) {}

    Kind kind = Kind::None;
    std::string key;
    bool restart = false;
    bool operator==(const Command&) const = default;
};

}  // namespace hdb::gui
