#pragma once
// Each test starts in an empty data folder of this test program, with the
// default simulated desktop (natively), as the server of the client
// "claude" that has not answered any call yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "front/front.h"
#include "gate/approvals.h"
#include "gate/stop_gate.h"
#include "json/parse.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "settings/settings.h"
#include "settings_testing/data_folder.h"
#ifndef _WIN32
#include "sim/scene.h"
#endif

namespace hdb::server {

// The line in front of a process's first result, with this build's version.
inline std::string connection_line(const std::string& ask_mode) {
    return "✅ Đã kết nối Halvenor Deskbridge " + std::string(settings::kAppVersion) + " · " +
           ask_mode;
}

class Front : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        settings::ensure_home();
#ifndef _WIN32
        sim::reset_scene();
#endif
        set_client("claude");
        reset_approvals();
        reset_announced();
    }

    static std::string read(const std::string& path) {
        return platform::read_file(path).bytes;
    }

    // The texts of a call's result joined by line feeds, or its refusal.
    static std::string call(const std::string& action, const char* args_json = nullptr) {
        try {
            std::optional<json::Value> args;
            if (args_json)
                args = json::parse(args_json);
            Result result = halvenor_computer(action, args ? &*args : nullptr);
            std::string out;
            for (const Content& item : result) {
                out += (out.empty() ? "" : "\n") + item.text;
            }
            return out;
        } catch (const ToolError& e) {
            return std::string("ToolError: ") + e.what();
        }
    }

    static void change(const std::function<void(settings::Settings&)>& edit) {
        settings::Settings s = settings::Settings::load();
        edit(s);
        s.save();
    }

    // The log lines without their time, as `{"action": ...`.
    static std::vector<std::string> log_records() {
        std::vector<std::string> out;
        const std::string text = read(settings::log_file());
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\r\n", at);
            std::string line = text.substr(at, end - at);
            std::string record(1, '{');
            record.append(line, line.find("\"action\""));
            out.push_back(std::move(record));
            at = end + 2;
        }
        return out;
    }
};

}  // namespace hdb::server
