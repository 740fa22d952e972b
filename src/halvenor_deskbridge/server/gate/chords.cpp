#include "gate/chords.h"

#include <algorithm>

namespace hdb::server {

Chord gate_chord(const std::vector<std::string>& keys) {
    Chord chord;
    for (const std::string& key : keys) {
        chord.insert(fold_side(key_name(key)));
    }
    return chord;
}

bool in_table(const Chord& chord, const ChordTable& table) {
    return std::find(table.begin(), table.end(), chord) != table.end();
}

bool holds_any(const Chord& chord, const ChordTable& table) {
    return std::any_of(table.begin(), table.end(), [&](const Chord& held) {
        return std::includes(chord.begin(), chord.end(), held.begin(), held.end());
    });
}

}  // namespace hdb::server
