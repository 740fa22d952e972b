// app_script, recipe and run_command against our own stand-in PowerShell
// (fake_powershell), each test in an empty data folder of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/app_script.h"
#include "desk/recipes.h"
#include "desk/run_command.h"
#include "desk/safe_text.h"
#include "gate/gate.h"
#include "json/parse.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform_testing/environment.h"
#include "platform_testing/links.h"
#include "scripting/apps.h"
#include "scripting/runner.h"
#include "settings/home.h"
#include "settings/settings.h"
#include "settings_testing/data_folder.h"
#ifndef _WIN32
#include "platform/message_box.h"
#include "sim/journal.h"
#include "sim/scene.h"
#endif

namespace hdb::server {
namespace {

using platform::testing::ScopedEnvironment;

const std::string kFake = std::string(HDB_TEST_BINARY_DIR) + "/bin/" + HDB_FAKE_POWERSHELL;
const std::string kNames =
    "photoshop, illustrator, indesign, excel, word, powerpoint, outlook, autocad, visio, project, "
    "publisher, coreldraw, solidworks, zwcad, bricscad, gstarcad";

std::string full_access(const std::string& what) {
    return what +
           ": Claude chỉ được dùng khi người dùng bật \"Toàn quyền\" trong Halvenor Deskbridge › "
           "Cài đặt (cài phần mềm, đổi cài đặt máy, chạy lệnh). Không tự tìm cách khác; hỏi người "
           "dùng.";
}

class Scripts : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        settings::ensure_home();
        set_client("claude");
        reset_approvals();
        set_settings([](settings::Settings&) {});
#ifndef _WIN32
        sim::reset_scene();
        sim::clear_journal();
#endif
    }
    void TearDown() override {
        settings::testing::empty_test_home();
    }

    template <typename Change>
    void set_settings(Change change) {
        settings::Settings s = settings::Settings::defaults();
        s.confirm_mode = "none";
        change(s);
        s.save();
    }

    static std::vector<json::Object> records() {
        std::vector<json::Object> out;
        const std::string bytes = platform::read_file(settings::log_file()).bytes;
        for (size_t start = 0; start < bytes.size();) {
            const size_t end = bytes.find("\r\n", start);
            out.push_back(json::parse(bytes.substr(start, end - start)).as_object());
            start = end == std::string::npos ? bytes.size() : end + 2;
        }
        return out;
    }
    static std::string last(std::string_view key) {
        const auto all = records();
        if (all.empty()) {
            return "";
        }
        const json::Value* value = all.back().find(key);
        return value != nullptr && value->is_string() ? value->as_string() : "";
    }

    static std::string refusal(const std::function<void()>& call) {
        try {
            call();
        } catch (const ToolError& e) {
            return e.what();
        }
        return "(no refusal)";
    }

    const scripting::ScopedPowerShellProgram fake_{kFake};
    // No worker: each run its own stand-in process.
    const ScopedEnvironment one_shot_{{"HDB_PS_WORKER", "0"}};
    // A Windows user "me" for the file-place checks.
    const ScopedEnvironment places_{
        {"USERPROFILE", "C:\\Users\\me"}, {"SystemDrive", "C:"}, {"SystemRoot", "C:\\Windows"}};
};

TEST_F(Scripts, ArgumentRefusals) {
    EXPECT_EQ(refusal([] { app_script("", ""); }),
              "Chưa ghi tên phần mềm (app). Có: " + kNames + ".");
    EXPECT_EQ(refusal([] { app_script("excel", "  \n "); }), "Lệnh đang trống.");
    EXPECT_EQ(refusal([] { app_script(std::string(100, 'q'), "x"); }),
              "'" + std::string(60, 'q') + "' chưa có cổng ra lệnh thẳng trên Windows (có: " +
                  kNames + "). Hãy thao tác bằng chuột / bàn phím như bình thường.");
    EXPECT_EQ(refusal([] { app_script("excel", std::string(kScriptCodeMax + 1, 'x')); }),
              "Lệnh quá dài (tối đa 100000 ký tự).");
}

TEST_F(Scripts, BlockedAndOutsideCode) {
    EXPECT_EQ(refusal([] { app_script("Excel", "format c: /q"); }),
              "Lệnh có 'format c:' luôn bị chặn (xoá / định dạng ổ đĩa, tắt bảo mật, đổi mật khẩu, "
              "tải và chạy mã, tắt máy).");
    EXPECT_EQ(last("result"), "blocked");
    EXPECT_EQ(last("description"), "Microsoft Excel: format c: /q");
    EXPECT_EQ(refusal([] { app_script("xl", "Remove-Item C:\\x.txt"); }),
              full_access("Lệnh có 'Remove-Item' (việc ngoài Microsoft Excel: xoá / di chuyển "
                          "tệp, chạy chương trình, tải mạng...)"));
    EXPECT_EQ(refusal([] { app_script("photoshop", "var f = new File(p);"); }),
              full_access("Lệnh có 'File' (việc ngoài Adobe Photoshop: xoá / di chuyển tệp, chạy "
                          "chương trình, tải mạng...)"));
}

TEST_F(Scripts, FilePlacesWithoutFullAccess) {
    EXPECT_EQ(
        refusal([] { app_script("excel", "$wb.SaveAs('C:\\Users\\me\\Documents\\a.xlsm')"); }),
        full_access("Lưu / mở tệp chạy được (C:\\Users\\me\\Documents\\a.xlsm)"));
    EXPECT_EQ(refusal([] {
                  app_script("photoshop", "app.activeDocument.saveAs(File('C:/Users/me/Documents/a.JSX'))");
              }),
              full_access("Lưu / mở tệp chạy được (C:/Users/me/Documents/a.JSX)"));
    EXPECT_EQ(refusal([] { app_script("excel", "$app.Workbooks.Open('C:\\Windows\\win.ini')"); }),
              full_access("Mở / đọc / lưu tệp hệ thống (C:\\Windows\\win.ini)"));
    EXPECT_EQ(refusal([] { app_script("excel", "$wb.SaveAs('C:\\Tools\\a.xlsx')"); }),
              full_access("Lưu vào C:\\Tools\\a.xlsx (chưa bật Toàn quyền chỉ lưu vào Documents, "
                          "Desktop, Downloads, Pictures, Videos, Music, OneDrive hoặc thư mục "
                          "được phép)"));
    // A member name escaped with a backtick still counts as writing.
    EXPECT_NE(refusal([] {
                  app_script("excel", "$wb.Sa`veAs('C:\\Tools\\a.xlsx')");
              }).find("Lưu vào C:\\Tools\\a.xlsx"),
              std::string::npos);
}

// What PowerShell runs, however it is spelt: escapes, typographic quotes,
// stream suffixes, joined literals and relative paths.
TEST_F(Scripts, CodeJudgedAsPowerShellReadsIt) {
    set_settings([](settings::Settings& s) { s.full_access = true; });
    const std::string home = settings::home_dir();
    const std::pair<std::string_view, std::string> blocked[] = {
        {"Stop-Comp`uter -Force", "Stop-Computer"},
        {"shut`down /s /t 0", "shutdown"},
        {"bcd`edit /set safeboot minimal", "bcdedit"},
        {"& (\"Stop-\"+\"Computer\")", "Stop-Computer"},
    };
    for (const auto& [code, fragment] : blocked) {
        EXPECT_EQ(refusal([&] { app_script("excel", code); }),
                  "Lệnh có '" + fragment +
                      "' luôn bị chặn (xoá / định dạng ổ đĩa, tắt bảo mật, đổi mật khẩu, tải và "
                      "chạy mã, tắt máy).")
            << code;
        EXPECT_EQ(refusal([&] { run_command(code, home); }),
                  "Lệnh '" + fragment +
                      "' luôn bị chặn (xoá / định dạng ổ đĩa, tắt bảo mật, đổi mật khẩu, tải và "
                      "chạy mã, tắt máy). Hãy nhờ người dùng tự làm nếu thật sự cần.")
            << code;
    }
}

TEST_F(Scripts, RunnablePathsAsWindowsReadsThem) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"$wb.SaveAs(\u2018D:\\Reports\\macro.xlsm\u2019)", "D:\\Reports\\macro.xlsm"},
        {"$app.Workbooks.Open(\u2018D:\\Reports\\tool.xlam\u2019)", "D:\\Reports\\tool.xlam"},
        {"$wb.SaveAs(\u201CD:\\Reports\\macro.xlsm\u201D)", "D:\\Reports\\macro.xlsm"},
        {"$wb.SaveAs('D:\\Reports\\macro.xlsm::$DATA')", "D:\\Reports\\macro.xlsm::$DATA"},
        {"$wb.SaveAs('D:\\Reports\\x.xlsm:stream')", "D:\\Reports\\x.xlsm:stream"},
    };
    for (const auto& [code, path] : cases) {
        EXPECT_EQ(refusal([&] { app_script("excel", code); }),
                  full_access("Lưu / mở tệp chạy được (" + path + ")"))
            << code;
    }
}

TEST_F(Scripts, FolderLimitsJudgeJoinedAndRelativePaths) {
    const std::string home = settings::home_dir();
    set_settings([&](settings::Settings& s) {
        s.full_access = true;
        s.limit_folders = true;
        s.folder_rules = {{home, "write"}};
    });
    EXPECT_TRUE(refusal([] {
                    app_script("excel", "$app.Workbooks.Open('E:' + '\\Other\\a.xlsx')");
                }).starts_with("Lệnh dùng E:\\Other\\a.xlsx nằm ngoài vùng được phép."));
    EXPECT_TRUE(refusal([&] {
                    run_command("Get-Content ('E:' + '\\Secret\\a.txt')", home);
                }).starts_with("Lệnh dùng thư mục E:\\Secret\\a.txt nằm ngoài vùng được phép."));
    // Relative paths, against the folder the code runs in; the refusal
    // names the path they lead to.
    for (const std::string& refused :
         {refusal([&] { run_command("Get-Content ..\\..\\Secret\\a.txt", home); }),
          refusal([&] { run_command("Get-Content \\Secret\\a.txt", home); }),
          refusal([&] { run_command("Get-Content E:Secret\\a.txt", home); }),
          refusal([] { app_script("excel", "$app.Workbooks.Open('..\\..\\Secret\\a.xlsx')"); })}) {
        EXPECT_TRUE(refused.starts_with("Lệnh dùng ")) << refused;
        EXPECT_NE(refused.find("Secret"), std::string::npos) << refused;
        EXPECT_EQ(refused.find(".."), std::string::npos) << refused;
    }
    EXPECT_EQ(run_command("Get-Content sub\\..\\a.txt", home),
              "Mã thoát 0, không có kết quả in ra.");
}

TEST_F(Scripts, RunsResultsAndValidatorAnswers) {
    const std::string done = app_script("EXCEL.EXE", "print xin chào");
    EXPECT_TRUE(done.starts_with("Microsoft Excel: xong (")) << done;
    EXPECT_TRUE(done.ends_with(" giây).\nxin chào")) << done;
    EXPECT_EQ(last("description"), "Ra lệnh cho Microsoft Excel (14 ký tự)");
    EXPECT_EQ(last("result"), "ok");
    EXPECT_EQ(refusal([] { app_script("excel", "write HDB_BLOCKED: lệnh Get-ChildItem\nexit 3"); }),
              full_access("Lệnh có lệnh Get-ChildItem (khi chưa bật Toàn quyền, app_script chỉ "
                          "được dùng biến, chuỗi, số, if / foreach và gọi thuộc tính / phương "
                          "thức của $app; đường dẫn mở / lưu phải là chuỗi cố định)"));
    EXPECT_EQ(last("result"), "blocked");
    EXPECT_EQ(refusal([] { app_script("excel", "write HDB_SYNTAX: Missing '}'.\nexit 4"); }),
              "Lệnh PowerShell sai cú pháp: Missing '}'.");
    const std::string three = app_script("excel", "print not a marker\nexit 3");
    EXPECT_TRUE(three.starts_with("Microsoft Excel: LỖI (mã 3, ")) << three;
    EXPECT_TRUE(three.ends_with("\nnot a marker")) << three;
    EXPECT_EQ(last("result"), "lỗi 3");
    EXPECT_TRUE(app_script("excel", "exit 1").ends_with(").\nKhông có thông báo lỗi."));
    const std::string slow = app_script("excel", "sleep 5", 0);
    EXPECT_TRUE(slow.starts_with("Microsoft Excel: LỖI (mã -1, ")) << slow;
    EXPECT_TRUE(slow.ends_with("\nQuá 1 giây nên đã dừng.")) << slow;
}

TEST_F(Scripts, HelpersSafeTextAndDiscards) {
    EXPECT_EQ(safe_text(""), "");
    EXPECT_EQ(safe_text("a\x1b"
                        "b\x07\tc\nd\r"),
              "a?b?\tc\nd\r");
    EXPECT_EQ(preview_text("a\u202Eb\u200Bc"), "a?b?c");
    EXPECT_EQ(safe_text("a\u202Eb"), "a\u202Eb");
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"$wb.Close($false)", "Close($false"},
        {"$wb.Close()", "Close()"},
        {"$app.Quit()", "Quit()"},
        {"$wb.Saved = $true", "Saved ="},
        {"$ws.UsedRange.Clear()", "UsedRange.Clear("},
        {"$doc.Undo(10)", "Undo(10"},
        {"$wb.Close($true)", ""},
        {"$wb.Saved -eq 1", ""},
    };
    for (const auto& [code, found] : cases) {
        EXPECT_EQ(discards_changes(code), found) << code;
    }
}

TEST_F(Scripts, RecipeFileByteForByte) {
    EXPECT_EQ(call_action(actions::recipe(), json::Object{})[0].text,
              "Chưa có công thức nào. Lệnh app_script chạy đúng và hay dùng thì lưu: recipe {save, "
              "app, code}.");
    json::Object save;
    save.set("save", "  Tổng hợp 1 ");
    save.set("app", "xl");
    save.set("code", " print {{file}} {{ file }} {{file}} {{b}}\n");
    save.set("note", std::string(300, 'n'));
    const auto call = [](json::Object args) {
        return call_action(actions::recipe(), args)[0].text;
    };
    EXPECT_EQ(call(save), "Đã lưu công thức 'Tổng hợp 1' (tham số: b, file).");
    const std::string bytes = platform::read_file(recipes_file()).bytes;
    const size_t saved_at = bytes.find("\"saved\": \"");
    ASSERT_NE(saved_at, std::string::npos);
    const std::string saved = bytes.substr(saved_at + 10, 19);
    EXPECT_EQ(bytes,
              "{\r\n \"Tổng hợp 1\": {\r\n  \"app\": \"excel\",\r\n  \"code\": \"print "
              "{{file}} {{ file }} {{file}} {{b}}\",\r\n  \"note\": \"" +
                  std::string(200, 'n') +
                  "\",\r\n  \"params\": [\r\n   \"b\",\r\n   \"file\"\r\n  ],\r\n  "
                  "\"saved\": \"" +
                  saved + "\"\r\n }\r\n}");
    EXPECT_EQ(saved[10], 'T');
    EXPECT_EQ(last("description"), "Lưu công thức Tổng hợp 1");
    EXPECT_EQ(call(json::Object{}),
              "Công thức:\n- Tổng hợp 1 [excel] (b, file): " + std::string(200, 'n'));
}

TEST_F(Scripts, RecipeSaveRules) {
    const auto save = [](std::string name, std::string app, std::string code) {
        json::Object args;
        args.set("save", std::move(name));
        args.set("app", std::move(app));
        args.set("code", std::move(code));
        return call_action(actions::recipe(), args)[0].text;
    };
    const std::string bad_name =
        "Tên công thức chỉ gồm chữ, số, dấu cách, - _ . (tối đa 60 ký tự).";
    EXPECT_EQ(refusal([&] { save(std::string(61, 'a'), "excel", "x"); }), bad_name);
    EXPECT_EQ(refusal([&] { save("a/b", "excel", "x"); }), bad_name);
    EXPECT_EQ(save(std::string(60, 'a'), "excel", "x"),
              "Đã lưu công thức '" + std::string(60, 'a') + "'.");
    EXPECT_EQ(refusal([&] { save("x", "excel", "   "); }), "Công thức chưa có lệnh (code).");
    EXPECT_EQ(refusal([&] { save("x", "excel", std::string(20001, 'c')); }),
              "Lệnh quá dài (tối đa 20000 ký tự).");
    EXPECT_EQ(save("long", "excel", std::string(20000, 'c')), "Đã lưu công thức 'long'.");
    EXPECT_EQ(refusal([&] { save("x", "notepad", "x"); }),
              "'notepad' chưa có cổng ra lệnh thẳng (có: " + kNames + ").");
    json::Object store = load_recipes();
    for (int i = 0; store.size() < kRecipesMax; ++i) {
        json::Object record;
        record.set("app", "excel");
        record.set("code", "x");
        store.set("r" + std::to_string(i), std::move(record));
    }
    save_recipes(store);
    EXPECT_EQ(refusal([&] { save("one more", "excel", "x"); }),
              "Đã có 100 công thức; xoá bớt công thức cũ trước.");
    EXPECT_EQ(save("long", "excel", "y"), "Đã lưu công thức 'long'.");
    EXPECT_EQ(load_recipes().members[1].first, "long");
}

TEST_F(Scripts, DamagedStoreIsKeptAside) {
    platform::write_file(recipes_file(), "{ not json");
    EXPECT_TRUE(load_recipes().empty());
    json::Object args;
    args.set("save", "a");
    args.set("app", "word");
    args.set("code", "x");
    call_action(actions::recipe(), args);
    EXPECT_EQ(platform::read_file(recipes_file() + ".bad").bytes, "{ not json");
    EXPECT_EQ(load_recipes().size(), 1u);
    // A member that is no recipe is neither listed nor kept.
    platform::write_file(recipes_file(),
                         "\xEF\xBB\xBF{\"a\": {\"code\": 5}, \"b\": {\"code\": \"x\"}}");
    EXPECT_EQ(call_action(actions::recipe(), json::Object{})[0].text, "Công thức:\n- b []");
}

// A hard or symbolic link to another file, planted in the data folder under
// the temporary name used before, is never written through.
TEST_F(Scripts, TheStoreIsNeverWrittenThroughALinkBesideIt) {
    const platform::testing::FileElsewhere outside;
    for (const platform::testing::LinkKind kind : platform::testing::kLinkKinds) {
        SCOPED_TRACE(platform::testing::link_kind_name(kind));
        const std::string planted = settings::in_home("recipes.tmp");
        if (!platform::testing::make_link(kind, outside.path(), planted)) {
            continue;
        }
        json::Object record;
        record.set("app", "excel");
        record.set("code", "x");
        json::Object store;
        store.set("r", std::move(record));
        save_recipes(store);
        EXPECT_TRUE(outside.untouched());
        EXPECT_FALSE(platform::testing::is_link(recipes_file()));
        EXPECT_EQ(load_recipes().size(), 1u);
        platform::remove_file(planted);
    }
}

// A link planted where the damaged store is kept aside is replaced, never
// written through.
TEST_F(Scripts, TheDamagedStoreIsNeverKeptThroughALinkAtTheName) {
    const auto save = [] {
        platform::write_file(recipes_file(), "{ not json");
        save_recipes(json::Object{});
    };
    for (const auto& [planted, bytes] :
         platform::testing::written_over_links(recipes_file() + ".bad", save)) {
        EXPECT_EQ(bytes, "{ not json") << platform::testing::planted_name(planted);
    }
}

TEST_F(Scripts, RecipeFillAndRun) {
    json::Object values;
    values.set("a", "it\u2019s");
    values.set("n", 5);
    values.set("extra", "unused");
    EXPECT_EQ(fill_recipe("print {{a}} {{n}} {{a}} {{other}}", values, "ps"),
              "$rv_a = 'it''s'\n$rv_n = '5'\nprint $rv_a $rv_n $rv_a {{other}}");
    json::Object vietnamese;
    vietnamese.set("t", "Đà \"x\"\n");
    EXPECT_EQ(fill_recipe("alert({{t}})", vietnamese, "js"),
              "var rv_t = \"\\u0110\\u00e0 \\\"x\\\"\\n\";\nalert(rv_t)");
    EXPECT_EQ(quote_value(json::parse("[1, {\"k\": null}]"), "ps"), "'[1, {\"k\": null}]'");

    json::Object save;
    save.set("save", "r");
    save.set("app", "excel");
    save.set("code", "print {{x}}\nprint {{y}}");
    call_action(actions::recipe(), save);
    json::Object run;
    run.set("run", "r");
    json::Object only_x;
    only_x.set("x", "1");
    run.set("values", only_x);
    EXPECT_EQ(refusal([&] { call_action(actions::recipe(), run); }), "Thiếu giá trị cho: y.");
    only_x.set("y", nullptr);
    run.set("values", only_x);
    const std::string ran = call_action(actions::recipe(), run)[0].text;
    EXPECT_TRUE(ran.ends_with("\n$rv_x\n$rv_y")) << ran;
    json::Object missing;
    missing.set("run", " nope");
    EXPECT_EQ(refusal([&] { call_action(actions::recipe(), missing); }),
              "Không có công thức ' nope'. Có: r.");
    json::Object remove;
    remove.set("delete", "nope");
    EXPECT_EQ(refusal([&] { call_action(actions::recipe(), remove); }),
              "Không có công thức 'nope'.");
}

TEST_F(Scripts, CommandRefusals) {
    EXPECT_EQ(refusal([] { run_command("print x"); }), full_access("Chạy lệnh"));
    EXPECT_TRUE(records().empty());
    set_settings([](settings::Settings& s) { s.full_access = true; });
    EXPECT_EQ(refusal([] { run_command("   "); }), "Lệnh đang trống.");
    EXPECT_EQ(refusal([] { run_command("format c: /q"); }),
              "Lệnh 'format c:' luôn bị chặn (xoá / định dạng ổ đĩa, tắt bảo mật, đổi mật khẩu, "
              "tải và chạy mã, tắt máy). Hãy nhờ người dùng tự làm nếu thật sự cần.");
    EXPECT_EQ(last("description"), "Lệnh: format c: /q");
    const std::string missing = std::string(HDB_TEST_BINARY_DIR) + "/no-such-folder";
    EXPECT_EQ(refusal([&] { run_command("print x", missing); }),
              "Không có thư mục " + missing + ".");
}

TEST_F(Scripts, CommandFolderLimits) {
    const std::string home = settings::home_dir();
    set_settings([&](settings::Settings& s) {
        s.full_access = true;
        s.limit_folders = true;
        s.folder_rules = {{home, "read"}};
    });
    EXPECT_TRUE(refusal([] { run_command("print x"); })
                    .starts_with("Lệnh dùng thư mục " + std::string("C:\\Users\\me") +
                                 " nằm ngoài vùng được phép."));
    EXPECT_TRUE(
        refusal([&] {
            run_command("print x", home);
        }).starts_with("Lệnh chỉ được chạy trong thư mục được sửa (" + home + " chỉ được xem)."));
}

TEST_F(Scripts, CommandOutput) {
    set_settings([](settings::Settings& s) { s.full_access = true; });
    const std::string home = settings::home_dir();
    EXPECT_EQ(run_command("print x", home), "Mã thoát 0.\nx");
    EXPECT_EQ(run_command("sleep 0", home), "Mã thoát 0, không có kết quả in ra.");
    EXPECT_EQ(run_command("stderr boom\nthrow boom", home), "Mã thoát 1.\nboom\nboom");
    EXPECT_EQ(run_command("write " + std::string(4000, 'a'), home),
              "Mã thoát 0.\n" + std::string(4000, 'a'));
    EXPECT_EQ(run_command("write b" + std::string(4000, 'a'), home),
              "Mã thoát 0.\n...(bỏ bớt phần đầu)\n" + std::string(4000, 'a'));
    EXPECT_EQ(refusal([&] { run_command("sleep 5", home, 0); }),
              "Lệnh chạy quá 1 giây nên đã dừng.");
    const std::string where = run_command("cwd", home);
    EXPECT_TRUE(std::filesystem::equivalent(
        std::filesystem::u8path(where.substr(where.find('\n') + 1)), std::filesystem::u8path(home)))
        << where;
}

#ifndef _WIN32
TEST_F(Scripts, ConfirmationTexts) {
    sim::edit_scene([](sim::Scene& s) {
        s.dialog_answers.assign({platform::kAnswerYes, platform::kAnswerYes});
    });
    app_script("outlook", "$mail.Send()\n$wb.Close($false)");
    const auto dialogs = sim::journal("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    const std::string text = dialogs[0].find("text")->as_string();
    EXPECT_TRUE(
        text.starts_with("XOÁ: Ra lệnh thẳng cho Microsoft Outlook:\nGỬI RA NGOÀI (Send): "
                         "email / thư gửi đi rồi không lấy lại được.\nĐÓNG KHÔNG LƯU / XOÁ "
                         "NỘI DUNG (Close($false): thay đổi chưa lưu sẽ mất.\n$mail.Send()"))
        << text;
    set_settings([](settings::Settings& s) { s.full_access = true; });
    EXPECT_EQ(run_command("Remove-Item x", settings::home_dir()),
              "Mã thoát 0, không có kết quả in ra.");
    const auto both = sim::journal("dialog");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[1].find("text")->as_string().starts_with("XOÁ: Chạy lệnh: Remove-Item x"));
}

TEST_F(Scripts, DeniedRecipeDeletionKeepsIt) {
    json::Object save;
    save.set("save", "keep");
    save.set("app", "excel");
    save.set("code", "x");
    call_action(actions::recipe(), save);
    json::Object remove;
    remove.set("delete", "keep");
    sim::edit_scene([](sim::Scene& s) { s.dialog_answers.assign({7}); });
    EXPECT_TRUE(refusal([&] {
                    call_action(actions::recipe(), remove);
                }).starts_with("Người dùng đã TỪ CHỐI"));
    EXPECT_TRUE(load_recipes().contains("keep"));
    sim::edit_scene([](sim::Scene& s) { s.dialog_answers.assign({platform::kAnswerYes}); });
    EXPECT_EQ(call_action(actions::recipe(), remove)[0].text, "Đã xoá công thức 'keep'.");
    EXPECT_FALSE(load_recipes().contains("keep"));
}
#endif

}  // namespace
}  // namespace hdb::server
