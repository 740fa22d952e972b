#pragma once
// The system clipboard. Opening it is retried briefly while another program
// holds it; a clipboard that stays busy counts as a failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::platform {

// The clipboard's text (CF_UNICODETEXT as UTF-8): "" when it holds no text,
// nullopt when the clipboard cannot be opened.
std::optional<std::string> clipboard_text();

// Empties the clipboard, then puts `text` on it unless it is empty.
bool set_clipboard_text(std::string_view text);

// One clipboard format and its bytes as GetClipboardData's memory holds them.
struct ClipboardFormat {
    uint32_t format = 0;  // CF_* value or a registered format's id
    std::string bytes;
};

// Everything on the clipboard that can be copied as memory (formats the
// system synthesises from others and handles that are not memory, such as
// bitmaps, are left out; the system makes them again from what is restored).
struct ClipboardSnapshot {
    std::vector<ClipboardFormat> formats;
};

std::optional<ClipboardSnapshot> clipboard_snapshot();

// Empties the clipboard and puts back every format of `snapshot`; an empty
// snapshot leaves the clipboard empty.
bool restore_clipboard(const ClipboardSnapshot& snapshot);

// GetClipboardSequenceNumber: changes with every change of the contents.
uint32_t clipboard_sequence();

}  // namespace hdb::platform
