#include <benchmark/benchmark.h>

#include <string>

#include "json/parse.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "settings/home.h"
#include "settings/identity.h"
#include "settings/settings.h"
#include "text/utf.h"

namespace {

// A settings file with every field in use and the longest pinned notes, as
// the panel saves it; every check of every action loads it again.
void save_full_settings() {
    const auto temp = hdb::platform::known_folder(hdb::platform::Folder::Temp);
    hdb::platform::set_env("HDB_HOME", temp.value_or(".") + "/hdb-settings-bench");
    hdb::settings::Settings s;
    s.confirm_mode = "all";
    s.allowed_apps = {"Notepad",       "Microsoft Word", "Microsoft Excel", "PowerPoint", "Paint",
                      "Google Chrome", "Microsoft Edge", "File Explorer",   "Máy tính",   "Zalo"};
    s.allowed_exes = {"notepad", "winword", "excel",    "powerpnt",      "mspaint",
                      "chrome",  "msedge",  "explorer", "calculatorapp", "zalo"};
    s.limit_apps = true;
    s.limit_folders = true;
    s.folder_rules = {{"C:\\Users\\Lan\\Documents", "write"},
                      {"C:\\Users\\Lan\\Desktop", "write"},
                      {"C:\\Users\\Lan\\Downloads", "read"},
                      {"D:\\Công việc\\Báo cáo 2026", "write"},
                      {"D:\\Ảnh gia đình", "read"}};
    s.max_width = 1600;
    s.ai_side = "left";
    s.ai_width_pct = 40;
    s.keep_awake = true;
    s.last_version = "1.7.7";
    s.last_update_check = 1765432109.875;
    for (int i = 0; i < 80; ++i) {
        s.pinned_notes += "Ghi chú số ";  // 11 characters
        s.pinned_notes += std::to_string(i % 10) + "\n";
        s.pinned_notes += "Luôn lưu tệp vào thư mục Tài liệu.\n";
    }
    s.pinned_notes = hdb::text::cut(s.pinned_notes, hdb::settings::kPinMax);
    s.connected_ais = {{"claude", "chatgpt", "antigravity"}};
    s.active_ai = "claude";
    s.save();
}

void BM_SettingsLoad(benchmark::State& state) {
    save_full_settings();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hdb::settings::Settings::load());
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// The part of a load that is the JSON parser's.
void BM_SettingsLoadParseOnly(benchmark::State& state) {
    save_full_settings();
    const std::string bytes = hdb::platform::read_file(hdb::settings::settings_file()).bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hdb::json::parse(bytes));
    }
}
BENCHMARK(BM_SettingsLoadParseOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
