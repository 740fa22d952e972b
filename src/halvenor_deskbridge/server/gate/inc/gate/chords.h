#pragma once
// Key chords as the safety checks compare them, with the key-name rules of
// the keyboard facility (inputs/keys.h): names trimmed, lower case, aliases
// resolved and sides folded ("winleft" is "win"), so that no spelling slips
// past a chord table.
#include <string>
#include <vector>

#include "inputs/keys.h"

namespace hdb::server {

using inputs::Chord;
using inputs::chord_of;
using inputs::fold_side;
using inputs::is_key_name;
using inputs::key_name;

using ChordTable = std::vector<Chord>;

// The chord of a key list as the gate tests it: every name through
// key_name and fold_side, so also raw names compare right.
Chord gate_chord(const std::vector<std::string>& keys);

// Whether the chord equals one of the table's chords exactly.
bool in_table(const Chord& chord, const ChordTable& table);

// Whether the chord holds one of the table's chords, whatever else is
// pressed with it: those keys are down together and do what that chord
// does ("win" + "r" + "a" opens the Run box, then types "a"). The tables
// that refuse or ask are tested this way.
bool holds_any(const Chord& chord, const ChordTable& table);

}  // namespace hdb::server
