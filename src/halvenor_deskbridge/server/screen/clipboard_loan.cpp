#include "clipboard_loan.h"

namespace hdb::server {

ClipboardLoan::ClipboardLoan() : snapshot_(platform::clipboard_snapshot()) {
    if (!snapshot_) {
        text_ = platform::clipboard_text();
    }
}

ClipboardLoan::~ClipboardLoan() {
    if (snapshot_) {
        platform::restore_clipboard(*snapshot_);
    } else if (text_) {
        platform::set_clipboard_text(*text_);
    }
}

}  // namespace hdb::server
