#include "line_reader.h"

#include <gtest/gtest.h>

#include <sstream>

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

}  // namespace
}  // namespace hdb::mcp
