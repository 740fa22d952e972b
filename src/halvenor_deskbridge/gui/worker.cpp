#include "gui/worker.h"

#include <atomic>
#include <exception>
#include <iostream>
#include <thread>

namespace hdb::gui {

namespace {

std::atomic<int>& running() {
    static std::atomic<int> count{0};
    return count;
}

}  // namespace

void start_worker(const char* what, std::function<void()> work) {
    ++running();  // counted before the thread exists, so a wait never misses it
    std::thread([what, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            std::cerr << what << ": " << error.what() << '\n';
        } catch (...) {
            std::cerr << what << ": unknown error\n";
        }
        --running();
    }).detach();
}

int running_workers() {
    return running().load();
}

}  // namespace hdb::gui
