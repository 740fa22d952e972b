#pragma once
// The MCP server's start-up, run by the console executable.

namespace hdb::server {

// Serves one AI client over standard input and output until it closes them.
// Returns the process's exit status.
int main();

}  // namespace hdb::server
