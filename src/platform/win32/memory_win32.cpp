#include "platform/memory.h"

namespace hdb::platform {

// The Windows heap maps blocks of more than about half a megabyte on their
// own and has no setting that keeps them once freed.
void keep_freed_memory() {}

}  // namespace hdb::platform
