#pragma once
// The one matching key under which application names, window titles and
// button or menu labels are compared.
#include <string>
#include <string_view>

namespace hdb::apps {

// Lower case, "đ" written "d", accents removed, every run of characters
// other than letters and numbers turned into one space, no space at either
// end: "Trình quản lý tác vụ" gives "trinh quan ly tac vu", "setup.exe" gives
// "setup exe". Empty when the text holds no letter or number.
std::string match_key(std::string_view text);

}  // namespace hdb::apps
