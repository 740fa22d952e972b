#pragma once
// The keyboard's side of the panel's windows: the keys the focus model
// answers, a text box or card handing Tab back to the window around it, and
// whether the focus mark shows yet.
#include <windows.h>

#include <optional>

#include "gui/focus.h"

namespace hdb::gui::win32 {

// Posted to the parent by a child that holds the focus (a text box, a card)
// when Tab leaves it: w is 1 for Shift+Tab, l the child's window.
inline constexpr UINT kTabOut = WM_APP + 20;
// Posted to the parent by such a child when it takes the focus, by the
// keyboard or a click: l is the child's window.
inline constexpr UINT kChildFocused = WM_APP + 21;
// Sent by a card to the page when its focus moved: l is the card's window,
// whose focused control the page scrolls into view.
inline constexpr UINT kShowFocus = WM_APP + 22;

// WM_KEYDOWN's key (w, l) as the focus model's key, Shift as held now;
// nullopt for the keys it does not answer, and for the repeats of a held
// key that presses: holding Space on the emergency stop must not switch it
// off again, nor an Enter held from the panel press a dialog's button.
std::optional<KeyPress> key_press(WPARAM virtual_key, LPARAM l);

// For a text box's window procedure: Tab (and the tab character it would
// type) goes to the parent as kTabOut, and the parent hears of the focus
// it takes (kChildFocused). True when the message was Tab's, which the box
// then does not see.
bool hand_tab_to_parent(HWND control, UINT message, WPARAM w);

// As Windows does, the focus mark shows once the keyboard has moved the
// focus in a window, and from then on. The top window answers for its
// children: WM_QUERYUISTATE asks it, WM_CHANGEUISTATE (UIS_CLEAR,
// UISF_HIDEFOCUS) tells it.
bool focus_cues_shown(HWND window);
void show_focus_cues(HWND window);

}  // namespace hdb::gui::win32
