#include "gui/worker.h"

#include <exception>
#include <iostream>
#include <thread>

namespace hdb::gui {

void start_worker(const char* what, std::function<void()> work) {
    std::thread([what, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            std::cerr << what << ": " << error.what() << '\n';
        } catch (...) {
            std::cerr << what << ": unknown error\n";
        }
    }).detach();
}

}  // namespace hdb::gui
