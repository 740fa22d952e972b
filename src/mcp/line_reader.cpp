#include "line_reader.h"

#include <istream>
#include <streambuf>

namespace hdb::mcp {

LineStatus read_line(std::istream& in, std::string& line, size_t max_bytes) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    bool too_long = false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::streambuf::traits_type::eof()) {
            in.setstate(std::ios::eofbit);
            if (!any)
                return LineStatus::End;
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (too_long)
            continue;
        if (line.size() >= max_bytes) {
            too_long = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    if (too_long)
        return LineStatus::TooLong;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return LineStatus::Line;
}

}  // namespace hdb::mcp
