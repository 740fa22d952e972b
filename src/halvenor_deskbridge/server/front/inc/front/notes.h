#pragma once
// Notes pinned for the AI: one text in the settings record that the AI
// extends line by line and that the instructions carry at server start.
#include <string>

#include "core/action.h"

namespace hdb::server {

// Pins `add` when it is not blank, else reads the notes back.
std::string notes(const std::string& add);
std::string pin_note(const std::string& text);
std::string pinned_notes();
// "" without notes, else the heading for the instructions and the notes.
std::string pinned_block();

namespace actions {
const Action& notes();
}

}  // namespace hdb::server
