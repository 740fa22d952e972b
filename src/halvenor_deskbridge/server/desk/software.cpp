#include "desk/software.h"

#include "core/action_log.h"
#include "folders/path_forms.h"
#include "gate/focus.h"
#include "gate/guard.h"
#include "gate/input_policy.h"
#include "inputs/mouse.h"
#include "maintenance/cleanup.h"
#include "maintenance/downloads.h"
#include "maintenance/errors.h"
#include "maintenance/winget.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "text/rounding.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::server {

namespace {

constexpr size_t kShownUrl = 200;
constexpr size_t kShownOutput = 300;
constexpr std::string_view kStatusHint = "Gọi software {action: \"status\"} để xem xong chưa";

// A text that came from outside (a certificate's name) as one line.
std::string one_line(std::string_view text) {
    std::string out;
    for (const char32_t c : text::to_u32(text)) {
        text::append_utf8(out, (c < 0x20 || c == 0x7F) ? U'?' : c);
    }
    return out;
}

// The host part of an address as written, port included.
std::string host_of(const std::string& url) {
    size_t start = 0;
    for (int slash = 0; slash < 2; ++slash) {
        start = url.find('/', start);
        if (start == std::string::npos) {
            return {};
        }
        ++start;
    }
    return url.substr(start, url.find('/', start) - start);
}

std::string download(const std::string& url) {
    try {
        maintenance::check_url(url);
    } catch (const maintenance::ValueError& refused) {
        throw ToolError(refused.what());
    }
    if (maintenance::busy()) {
        throw ToolError("Đang tải một tệp khác, chờ xong rồi tải tiếp.");
    }
    const std::string host = host_of(url);
    guard("software",
          "Tải bộ cài từ trang " + host +
              " (trang có thể chuyển sang máy chủ tải khác; tên trang thật báo khi tải xong): " +
              text::cut(url, kShownUrl),
          {.risky = true, .always = true});
    try {
        maintenance::start_download(url);
    } catch (const std::runtime_error& refused) {
        throw ToolError(refused.what());
    }
    return "Đang tải từ " + host + " (chạy nền). " + std::string(kStatusHint) + ".";
}

std::string run_installer(const std::string& file) {
    const std::string path =
        folders::expand_vars(folders::expand_user(folders::cleaned_path(file)));
    const std::optional<std::string> installer = maintenance::is_downloaded(path);
    if (!installer) {
        throw ToolError("Chỉ chạy bộ cài đã tải bằng software download (thư mục " +
                        maintenance::download_dir() + ").");
    }
    const std::string name(platform::file_name(*installer));
    const std::string signer = one_line(maintenance::signer(*installer));
    guard("software",
          "Chạy bộ cài " + name + " " +
              (signer.empty() ? "(KHÔNG có chữ ký số hợp lệ: chỉ chạy nếu tin nguồn tải)"
                              : "(đã ký số bởi " + signer + ")"),
          {.risky = true, .always = true});
    std::string process;
    try {
        process = maintenance::launch_installer(*installer);
    } catch (const maintenance::SystemError& failed) {
        throw ToolError(failed.what());
    }
    allow_installer(process);
    log_action("software", {{"description", "Chạy bộ cài " + name}});
    std::string result = "Đã mở bộ cài " + name +
                         ". Đọc màn hình rồi bấm theo các bước cài (30 phút tới được thao tác "
                         "trong cửa sổ bộ cài). ";
    if (elevated()) {
        return result + "Deskbridge đang chạy quyền quản trị nên bộ cài không hỏi UAC.";
    }
    return result +
           "Nếu Windows hiện hộp hỏi quyền quản trị (UAC), nhờ người dùng bấm Có trên máy. " +
           std::string(kAdminHint);
}

std::string search(const std::string& name) {
    const std::string words = text::trim(name);
    if (words.empty()) {
        throw ToolError("Cần tên phần mềm để tìm, ví dụ name: \"Zalo\".");
    }
    std::vector<maintenance::SearchRow> rows;
    try {
        rows = maintenance::search(words);
    } catch (const maintenance::ValueError& refused) {
        throw ToolError(refused.what());
    }
    if (rows.empty()) {
        return "Kho winget không có phần mềm nào tên \"" + name + "\".";
    }
    std::vector<std::string> lines;
    for (const maintenance::SearchRow& row : rows) {
        lines.push_back(row.name + " | " + row.id + " | " + row.version);
    }
    return "Tìm thấy (Tên | id | bản):\n" + text::join(lines, "\n");
}

std::string package_job(const std::string& kind, const std::string& id) {
    if (!maintenance::is_winget_id(id)) {
        throw ToolError(
            "Cần id đúng của phần mềm (lấy từ software search), ví dụ id: \"Notepad++.Notepad++\".");
    }
    if (kind == "install") {
        guard("software",
              "Cài phần mềm " + id +
                  " từ kho chính thức winget của Microsoft (có thể Windows hỏi quyền quản trị: "
                  "người dùng bấm Có trên máy)",
              {.risky = true, .always = true});
    } else {
        guard("software", "Gỡ cài đặt phần mềm " + id, {.risky = true, .deletes = true});
    }
    try {
        maintenance::start_job(kind, id);
    } catch (const maintenance::StateError& busy) {
        throw ToolError(busy.what());
    }
    return "Đã bắt đầu " + std::string(kind == "install" ? "cài" : "gỡ") + " " + id +
           " (chạy nền, thường 1–5 phút). " + std::string(kStatusHint) +
           " (có thể dùng wait trước).";
}

// "cài" -> "Cài", "gỡ" -> "Gỡ": both begin with an ASCII letter.
std::string capitalised(std::string word) {
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') {
        word[0] = static_cast<char>(word[0] - 32);
    }
    return word;
}

}  // namespace

std::string software_status() {
    const auto d = maintenance::download_status();
    if (d && !d->done) {
        const std::string pct =
            d->total != 0 ? " " + std::to_string(d->got * 100 / d->total) + "%" : "";
        return "Đang tải" + pct + " (" + maintenance::human(static_cast<int64_t>(d->got)) +
               "). Hỏi lại sau ít phút.";
    }
    std::string dl;
    if (d && d->ok) {
        dl = "Đã tải xong: " + d->file + " từ " + d->host + " (" +
             (d->signer.empty() ? "KHÔNG có chữ ký số" : "ký số bởi " + one_line(d->signer)) +
             "). Chạy bằng software {action: \"run_installer\", file}. ";
    } else if (d) {
        dl = "Tải KHÔNG thành công: " + d->error + ". ";
    }
    const auto j = maintenance::job_status();
    if (!j) {
        return dl.empty() ? "Chưa cài / gỡ / tải phần mềm nào." : dl;
    }
    if (!dl.empty() && d->start > j->start) {
        return text::trim(dl);
    }
    if (!j->done) {
        const auto seconds = text::round_half_even(platform::clock().wall() - j->start).value_or(0);
        return "Đang " + j->kind_vi + " " + j->id + " (" + std::to_string(seconds) +
               " giây). Hỏi lại sau ít phút.";
    }
    if (j->rc == 0) {
        return "Đã " + j->kind_vi + " xong " + j->id + ".";
    }
    const size_t length = text::length(j->out);
    const std::string tail =
        length <= kShownOutput ? j->out : text::substr(j->out, length - kShownOutput);
    return capitalised(j->kind_vi) + " " + j->id + " KHÔNG thành công (mã " +
           std::to_string(j->rc) + "). " + tail;
}

std::string software(const std::string& action, const std::string& name, const std::string& id,
                     const std::string& url, const std::string& file) {
    if (action == "download") {
        return download(url);
    }
    if (action == "run_installer") {
        return run_installer(file);
    }
    if (action == "status") {
        return software_status();
    }
    if (!maintenance::has_winget()) {
        throw ToolError(
            "Máy này chưa có winget (kho phần mềm của Microsoft). Trên Windows 10/11, nhờ người "
            "dùng cài \"App Installer\" từ Microsoft Store, hoặc cài bằng bộ cài tải từ trang "
            "chính thức của phần mềm.");
    }
    if (action == "search") {
        return search(name);
    }
    return package_job(action, id);
}

const Action& actions::software() {
    static const Action action{
        .name = "software",
        .params = {optional("action",
                            Type::choice({"search", "install", "uninstall", "status", "download",
                                          "run_installer"}),
                            "status"),
                   optional("name", Type::text(), ""), optional("id", Type::text(), ""),
                   optional("url", Type::text(), ""), optional("file", Type::text(), "")},
        .run =
            [](const Args& a) {
                return text_result(server::software(a.text("action"), a.text("name"), a.text("id"),
                                                    a.text("url"), a.text("file")));
            },
        .gate = Gate::StopFirst,
    };
    return action;
}

}  // namespace hdb::server
