#include <iostream>

#include "server/server.h"

namespace hdb::server {

int main() {
    // The MCP transport is not part of this build yet: end at once, so that a
    // client sees the server close rather than wait on a silent one.
    std::cerr << "HalvenorDeskbridge-Server: MCP server not available in this build\n";
    return 0;
}

}  // namespace hdb::server
