#pragma once
// The journal of the simulated desktop: every effect the program has on it
// (pointer moves, buttons, wheel, keys, Unicode text, clipboard writes,
// window moves and activations, processes started, dialogs and their
// answers), one JSON object per effect with its kind in "effect". Kept in
// memory and, when a journal path is set (HDB_SIM_JOURNAL, the scene's
// "journal", or set_journal_path), appended to that file as JSON lines so
// that a test outside the process can read it back.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"

namespace hdb::sim {

// Adds one effect; `effect` names its kind, `details` the rest:
// record("activate", {{"window", int64_t{7}}, {"ok", true}}).
void record(std::string_view effect, std::vector<json::Member> details = {});

// The effects so far, oldest first; with a kind, only those of that kind.
std::vector<json::Object> journal();
std::vector<json::Object> journal(std::string_view effect);
void clear_journal();

// "" keeps the journal in memory only.
void set_journal_path(const std::string& path);

// The text that the Unicode key-down events of the journal typed, as UTF-8.
std::string typed_text();
// The key events of the journal: (virtual key, down), oldest first.
std::vector<std::pair<int64_t, bool>> keys_sent();

}  // namespace hdb::sim
