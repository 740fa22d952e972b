#include <gtest/gtest.h>

#include "uia/similar.h"

namespace hdb::uia {
namespace {

TEST(Norm, KeepsPunctuationAndDropsAccents) {
    EXPECT_EQ(_norm("  Đường   dẫn\tTệp "), "duong dan tep");
    EXPECT_EQ(_norm("Lưu..."), "luu...");
}

}  // namespace
}  // namespace hdb::uia
