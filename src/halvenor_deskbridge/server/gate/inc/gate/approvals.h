#pragma once
// Consent by approval code in the chat, for a user who is away from the
// computer: a guarded action is refused once with a code that the AI must
// ask the user for; approve_action with that code lets exactly the same
// action through once. Codes and approvals live only in this process.
#include <string>

#include "core/action.h"

namespace hdb::server {

// Seconds a code, and an approval, stay valid.
inline constexpr double kApprovalTtl = 600;

// SHA-1 of "action|description", 40 lower-case hex digits.
std::string op_key(const std::string& action, const std::string& description);

// Returns (consuming the approval) when this exact operation was approved;
// else issues a new code and raises ToolError with the approval request.
void ask_in_chat(const std::string& action, const std::string& description);

// Handler of the action approve_action: records the user's consent for the
// operation of a pending code. Raises ToolError for a stop, or a wrong,
// used or expired code.
std::string approve_action(const std::string& code);

// Forgets every code and approval, as a new process would (tests).
void reset_approvals();

namespace actions {
const Action& approve_action();
}

}  // namespace hdb::server
