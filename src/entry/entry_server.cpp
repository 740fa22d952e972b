// HalvenorDeskbridge-Server: the console program that AI clients start and
// speak MCP to over standard input and output.
#include "front/server.h"
#include "platform/console.h"
#include "run_entry.h"

int main(int argc, char** argv) {
    return hdb::entry::run_entry(argc, argv, [argc, argv] {
        return hdb::server::main(hdb::platform::command_line_args(argc, argv));
    });
}
