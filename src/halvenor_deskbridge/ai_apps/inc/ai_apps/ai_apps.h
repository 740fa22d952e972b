#pragma once
// The AI clients the program knows, and which of them the panel offers.
#include <array>
#include <string_view>
#include <vector>

namespace hdb::ai_apps {

// The clients' download pages (Gemini's is its web application).
inline constexpr std::string_view kClaudeDownloadUrl = "https://claude.ai/download";
inline constexpr std::string_view kChatGptDownloadUrl = "https://openai.com/chatgpt/download/";
inline constexpr std::string_view kAntigravityDownloadUrl = "https://antigravity.google/download";
inline constexpr std::string_view kGeminiUrl = "https://gemini.google.com/app";

// One supported client. A ready client has a registration module of its
// own and is always offered.
struct AiApp {
    std::string_view key;
    std::string_view name;
    std::string_view download_url;
    bool ready = false;
    bool operator==(const AiApp&) const = default;
};

// In the order the panel shows them.
inline constexpr std::array<AiApp, 4> kApps = {{
    {"claude", "Claude Desktop", kClaudeDownloadUrl, true},
    {"chatgpt", "ChatGPT (qua Codex)", kChatGptDownloadUrl, true},
    {"antigravity", "Google Antigravity", kAntigravityDownloadUrl, true},
    {"gemini", "Gemini", kGeminiUrl, false},
}};

// The ready clients and those a user or an installer asked for (HDB_AI_APPS
// as a comma-separated list, else the list "ai_apps" in settings.json), in
// table order. Reads the environment and the file afresh at every call and
// never fails.
std::vector<AiApp> visible();

}  // namespace hdb::ai_apps
