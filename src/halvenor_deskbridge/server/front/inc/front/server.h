#pragma once
// The MCP server's start-up, run by the console executable.
#include <string>
#include <vector>

namespace hdb::server {

// Serves one AI client over standard input and output until it closes them,
// then ends the process (status 0) without waiting for other threads.
// `args`: the whole command line, the program first.
int main(const std::vector<std::string>& args);

}  // namespace hdb::server
