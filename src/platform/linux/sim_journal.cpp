// The journal of effects on the simulated desktop.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "json/write.h"
#include "sim/journal.h"
#include "sim_state.h"
#include "text/utf.h"

namespace hdb::sim {

namespace {

struct Journal {
    std::mutex mutex;
    std::vector<json::Object> effects;
    std::string path;
    Journal() {
        if (const char* p = std::getenv("HDB_SIM_JOURNAL")) {
            path = p;
        }
    }
};

Journal& the_journal() {
    static Journal j;
    return j;
}

// One write in append mode, so lines of several processes never interleave.
void append_line(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

}  // namespace

void record(std::string_view effect, std::vector<json::Member> details) {
    json::Object entry;
    entry.set("effect", std::string(effect));
    for (auto& [key, value] : details) {
        entry.set(std::move(key), std::move(value));
    }
    auto& j = the_journal();
    std::lock_guard lock(j.mutex);
    if (!j.path.empty()) {
        append_line(j.path, json::write_compact(entry) + "\n");
    }
    j.effects.push_back(std::move(entry));
}

std::vector<json::Object> journal() {
    auto& j = the_journal();
    std::lock_guard lock(j.mutex);
    return j.effects;
}

std::vector<json::Object> journal(std::string_view effect) {
    std::vector<json::Object> matching;
    for (auto& e : journal()) {
        const auto* kind = e.find("effect");
        if (kind != nullptr && kind->as_string() == effect) {
            matching.push_back(std::move(e));
        }
    }
    return matching;
}

void clear_journal() {
    auto& j = the_journal();
    std::lock_guard lock(j.mutex);
    j.effects.clear();
}

void set_journal_path(const std::string& path) {
    auto& j = the_journal();
    std::lock_guard lock(j.mutex);
    j.path = path;
}

std::string typed_text() {
    std::u16string units;
    for (const auto& e : journal("unicode")) {
        if (e.find("down")->as_bool()) {
            units.push_back(static_cast<char16_t>(e.find("unit")->as_int()));
        }
    }
    return text::to_utf8(units);
}

std::vector<std::pair<int64_t, bool>> keys_sent() {
    std::vector<std::pair<int64_t, bool>> out;
    for (const auto& e : journal("key")) {
        out.emplace_back(e.find("vk")->as_int(), e.find("down")->as_bool());
    }
    return out;
}

}  // namespace hdb::sim
