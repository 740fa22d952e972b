#include "apps/match_key.h"

#include <gtest/gtest.h>

namespace hdb::apps {
namespace {

TEST(Norm, GivesTheMatchingKey) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"Trình quản lý tác vụ", "trinh quan ly tac vu"},
        {"setup.exe", "setup exe"},
        {"ĐĂNG KÝ đường", "dang ky duong"},
        {"  Microsoft   Word - [Tài liệu 1]  ", "microsoft word tai lieu 1"},
        {"C:\\Program Files\\app_x", "c program files app x"},
        {"Cài đặt", "cai dat"},
        {"İstanbul", "istanbul"},  // the lower-case mapping's combining dot is dropped
        {"½ ²", "½ ²"},            // numbers other than digits stay
        {"ΟΔΟΣ ΣΑΣ", "οδος σας"},  // final sigma, from its neighbours
        {"日本語 - Ｗｏｒｄ", "日本語 ｗｏｒｄ"},
        {"ǅemal", "ǆemal"},
        {"ab\xFF\xC3(cd", "ab cd"},  // malformed bytes are no letters
        {"--- ...", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(match_key(c.text), c.key) << c.text;
    }
}

}  // namespace
}  // namespace hdb::apps
