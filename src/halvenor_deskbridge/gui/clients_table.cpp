// The client table the panel offers. The registration modules are not part
// of this build yet: every client reads as not connected, and connecting
// says that it cannot be done here.
#include "gui/clients.h"

namespace hdb::gui {

namespace {

struct Names {
    const char* key;
    const char* name;
    const char* short_name;
    const char* table_name;
};

constexpr Names kClients[] = {
    {"claude", "Claude Desktop", "Claude", "Claude Desktop"},
    {"chatgpt", "ChatGPT (Codex)", "ChatGPT", "ChatGPT (qua Codex)"},
    {"antigravity", "Google Antigravity", "Antigravity", "Google Antigravity"},
};

class UnboundTable : public ClientTable {
  public:
    ClientRecord record(const std::string& key) const override {
        const Names& names = key == "antigravity" ? kClients[2]
                             : key == "chatgpt"   ? kClients[1]
                                                  : kClients[0];
        ClientRecord r;
        r.key = names.key;
        r.name = names.name;
        r.short_name = names.short_name;
        r.is_installed = [] { return false; };
        r.in_config = [] { return false; };
        r.has_app = [] { return false; };
        r.running = [] { return false; };
        r.leftover = [] { return std::vector<std::string>{}; };
        r.config_path = [] { return std::string(); };
        const auto unavailable = [] {
            throw ConfigError(false, "chưa hỗ trợ trong bản dựng này");
        };
        r.install = unavailable;
        r.uninstall = unavailable;
        r.open = [](bool, bool) { throw std::runtime_error("chưa hỗ trợ trong bản dựng này"); };
        return r;
    }
    std::vector<OfferedClient> visible() const override {
        std::vector<OfferedClient> offered;
        for (const auto& names : kClients) {
            offered.push_back({names.key, names.table_name});
        }
        return offered;
    }
};

}  // namespace

ClientTable& installed_clients() {
    static UnboundTable table;
    return table;
}

}  // namespace hdb::gui
