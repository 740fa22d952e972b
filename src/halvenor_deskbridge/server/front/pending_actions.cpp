#include "front/pending_actions.h"

namespace hdb::server::actions {

}  // namespace hdb::server::actions
