#pragma once
// What both executables do around their module's main: mark the process as
// the installed program, hand the command line to the package start-up, run
// main, and turn an escaping error into a report on standard error and exit
// status 1.
#include <exception>
#include <iostream>
#include <type_traits>

#include "package/installed.h"
#include "package/package.h"
#include "platform/console.h"

namespace hdb::entry {

template <typename Main>
int run_entry(int argc, char** argv, Main program_main) {
    try {
        package::mark_installed();
        package::early_home(platform::command_line_args(argc, argv));
        if constexpr (std::is_void_v<std::invoke_result_t<Main>>) {
            program_main();
            return 0;
        } else {
            return program_main();
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
    } catch (...) {
        std::cerr << "unknown error\n";
    }
    return 1;
}

}  // namespace hdb::entry
