// HalvenorDeskbridge-Server: the console program that AI clients start and
// speak MCP to over standard input and output.
#include "run_entry.h"
#include "server/server.h"

int main(int argc, char** argv) {
    return hdb::entry::run_entry(argc, argv, hdb::server::main);
}
