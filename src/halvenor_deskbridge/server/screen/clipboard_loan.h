#pragma once
// Borrowing the user's clipboard: everything on it is saved when the loan
// starts and put back when it ends, whatever happened in between.
#include <optional>
#include <string>

#include "platform/clipboard.h"

namespace hdb::server {

class ClipboardLoan {
  public:
    // Saves every copyable format; when that is impossible, the text alone;
    // when the clipboard cannot be read at all, nothing.
    ClipboardLoan();
    // Puts back what was saved; a failure to do so is ignored.
    ~ClipboardLoan();
    ClipboardLoan(const ClipboardLoan&) = delete;
    ClipboardLoan& operator=(const ClipboardLoan&) = delete;

  private:
    std::optional<platform::ClipboardSnapshot> snapshot_;
    std::optional<std::string> text_;
};

}  // namespace hdb::server
