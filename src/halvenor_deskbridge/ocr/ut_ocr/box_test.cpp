#include <gtest/gtest.h>

#include "ocr/box.h"

namespace hdb::ocr {
namespace {

TEST(Box, CentresFollowTheFields) {
    Box b("a", 10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(b.cx(), 25.0);
    b.x = 0;
    EXPECT_DOUBLE_EQ(b.cx(), 15.0);
    EXPECT_DOUBLE_EQ(b.cy(), 40.0);
}

}  // namespace
}  // namespace hdb::ocr
