#pragma once
// The guard that every action which changes something on the computer calls
// once before it acts: the stop gate, then, as the user's confirm and ask
// modes require, a timed question on the computer or an approval code in
// the chat, and one action-log record.
#include <string>

namespace hdb::server {

// Seconds the question on the computer waits for an answer.
inline constexpr int kConfirmTimeout = 45;

struct GuardFlags {
    bool risky = false;    // the caller judged the operation risky
    bool away_ok = true;   // accepted from every caller; changes no outcome
    bool deletes = false;  // deletes or uninstalls: always asked, "XOÁ: " prefix
    bool always = false;   // asked whatever the confirm mode
    // The whole input that the description may show cut (the full typed
    // text): an approval in the chat covers exactly this input.
    std::string subject{};
};

// Returns when the action may go on; raises ToolError when the gate refuses,
// the user says no (or nobody answers), or an approval code must be asked
// for in the chat.
void guard(const std::string& action, const std::string& description, GuardFlags flags = {});

// Asks the user on the computer; true only for Yes within kConfirmTimeout.
bool confirm(const std::string& message);

}  // namespace hdb::server
