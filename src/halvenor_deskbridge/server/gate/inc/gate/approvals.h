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
// Codes pending at once: a new request replaces the code of the same
// operation, and beyond this the oldest code goes, so that a client cannot
// pile up codes to guess against.
inline constexpr size_t kMaxPendingCodes = 3;
// Wrong codes in a row after which every pending code is void.
inline constexpr int kMaxWrongCodes = 5;

// SHA-1 of "action|description", 40 lower-case hex digits; with a subject
// (the whole input that the description previews, such as the full typed
// text), of "action|description|" and the subject's SHA-256 in hex.
std::string op_key(const std::string& action, const std::string& description,
                   const std::string& subject = "");

// Returns (consuming the approval) when this exact operation was approved;
// else issues a new code and raises ToolError with the approval request.
void ask_in_chat(const std::string& action, const std::string& description,
                 const std::string& subject = "");

// Handler of the action approve_action: records the user's consent for the
// operation of a pending code. Raises ToolError for a wrong, used or
// expired code; the kMaxWrongCodes-th wrong code in a row voids every
// pending code. The stop gate comes first, in its declaration.
std::string approve_action(const std::string& code);

// Forgets every code and approval, as a new process would (tests).
void reset_approvals();

namespace actions {
const Action& approve_action();
}

}  // namespace hdb::server
