#pragma once
// The actions and batch steps that this build does not carry yet: each keeps
// its declared parameters and refuses with a text that says so. Building one
// moves its declaration beside its handler, with the handler in place of
// not_built().
#include "core/action.h"

namespace hdb::server::actions {


}  // namespace hdb::server::actions
