// Similarity of two texts, exactly as Python's
// difflib.SequenceMatcher(None, a, b).ratio(): 2 * M / (len(a) + len(b)),
// M being the characters of the Ratcliff-Obershelp matching blocks, with
// difflib's tie-breaking and its rule that, when b has 200 characters or
// more, characters occurring more than 1 + len(b) / 100 times in b are not
// used to seed a block. Two empty texts give 1.0. Not symmetric.
#pragma once

#include <string_view>

namespace hdb::text {

double ratio(std::u32string_view a, std::u32string_view b);

}  // namespace hdb::text
