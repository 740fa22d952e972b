#pragma once
// Reads one line of a byte stream with a bound on its length, so that an
// endless or huge line is skipped without being kept in memory.
#include <cstddef>
#include <iosfwd>
#include <string>

namespace hdb::mcp {

enum class LineStatus { Line, TooLong, End };

// Line: `line` holds the text without its "\n" (and without a "\r" before it);
// a last line without a line break counts too. TooLong: the line passed
// max_bytes and was read up to its end and dropped. End: nothing left.
LineStatus read_line(std::istream& in, std::string& line, size_t max_bytes);

}  // namespace hdb::mcp
