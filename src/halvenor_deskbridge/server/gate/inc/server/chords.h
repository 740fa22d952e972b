#pragma once
// Key chords as the safety checks compare them: the set of key names pressed
// together, order and repeats ignored. Names with a side ("winleft",
// "shiftright", "ctrlleft", "altright", ...) fold to their plain key first,
// so that no sided spelling slips past a chord table.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hdb::server {

using Chord = std::set<std::string, std::less<>>;
using ChordTable = std::vector<Chord>;

// The plain name of a key: trimmed, lower case, side folded ("lwin" and
// "winright" give "win"). Other names unchanged but for case and blanks.
std::string plain_key(std::string_view name);

// The chord of a key list, every name through plain_key.
Chord chord_of(const std::vector<std::string>& keys);

// Whether the chord equals one of the table's chords exactly.
bool in_table(const Chord& chord, const ChordTable& table);

}  // namespace hdb::server
