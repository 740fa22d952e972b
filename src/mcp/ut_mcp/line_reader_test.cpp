#include "line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace hdb::mcp {
namespace {

TEST(ReadLine, SplitsLinesDropsCarriageReturnAndSkipsLongOnes) {
    std::istringstream in("ab\r\n" + std::string(20, 'x') + "\nlast");
    std::string line;
    EXPECT_EQ(read_line(in, line, 10), LineStatus::Line);
    EXPECT_EQ(line, "ab");
    EXPECT_EQ(read_line(in, line, 10), LineStatus::TooLong);
    EXPECT_EQ(read_line(in, line, 10), LineStatus::Line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(read_line(in, line, 10), LineStatus::End);
}

// Each line of a stream, as read_line gives it: the text, or "<too long>".
std::vector<std::string> lines_of(const std::string& text, size_t max_bytes) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    for (LineStatus status; (status = read_line(in, line, max_bytes)) != LineStatus::End;) {
        lines.push_back(status == LineStatus::TooLong ? "<too long>" : line);
    }
    return lines;
}

// Lines are read in chunks of a few kilobytes: the limit, the line break
// and bytes of every value hold at every length, within a chunk and across.
TEST(ReadLine, HoldsTheLimitAndTheBreaksAtEveryLength) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(lines_of("", 10), Lines{});
    EXPECT_EQ(lines_of("\n\n", 10), (Lines{"", ""}));
    EXPECT_EQ(lines_of("\r\n\r", 10), (Lines{"", ""}));
    EXPECT_EQ(lines_of(std::string("a\0b\n", 4), 10), Lines{std::string("a\0b", 3)});
    EXPECT_EQ(lines_of("0123456789\n0123456789A\nok", 10), (Lines{"0123456789", "<too long>", "ok"}));
    for (const size_t length : {4094u, 4095u, 4096u, 4097u, 8190u, 8191u, 8192u, 20000u}) {
        SCOPED_TRACE(length);
        const std::string long_line(length, 'x');
        EXPECT_EQ(lines_of(long_line + "\nnext\n", length), (Lines{long_line, "next"}));
        EXPECT_EQ(lines_of(long_line + "\r\nnext", length + 1), (Lines{long_line, "next"}));
        EXPECT_EQ(lines_of(long_line + "\nnext", length - 1), (Lines{"<too long>", "next"}));
        EXPECT_EQ(lines_of(long_line, length), Lines{long_line});
        EXPECT_EQ(lines_of(long_line, length - 1), Lines{"<too long>"});
    }
}

}  // namespace
}  // namespace hdb::mcp
