#include "line_reader.h"

#include <istream>

namespace hdb::mcp {

LineStatus read_line(std::istream& in, std::string& line, size_t max_bytes) {
    line.clear();
    // The stream's own line reading, a chunk at a time: it scans what its
    // buffer holds for the line break at once instead of a byte at a time.
    char chunk[4096];
    bool any = false;
    bool too_long = false;
    for (;;) {
        in.getline(chunk, sizeof chunk);
        const auto got = static_cast<size_t>(in.gcount());
        // The chunk filled before the line ended: failbit without the end of
        // the input. The line break itself is counted but not stored.
        const bool full = in.fail() && !in.eof() && got > 0;
        const bool ended = !in.fail() && !in.eof();
        const size_t stored = ended ? got - 1 : got;
        any = any || got > 0;
        if (!too_long) {
            if (line.size() + stored > max_bytes) {
                too_long = true;
                line.clear();
                line.shrink_to_fit();
            } else {
                line.append(chunk, stored);
            }
        }
        if (full) {
            in.clear(in.rdstate() & ~std::ios::failbit);
            continue;
        }
        break;
    }
    if (!any) {
        return LineStatus::End;
    }
    if (too_long) {
        return LineStatus::TooLong;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return LineStatus::Line;
}

}  // namespace hdb::mcp
