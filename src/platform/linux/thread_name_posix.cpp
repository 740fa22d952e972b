#include <pthread.h>

#include "platform/thread_name.h"

namespace hdb::platform {

void name_this_thread(const std::string& name) {
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace hdb::platform
