#include "desk/recipes.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "core/action_log.h"
#include "desk/app_script.h"
#include "desk/safe_text.h"
#include "gate/guard.h"
#include "gate/stop_gate.h"
#include "json/parse.h"
#include "json/write.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "scripting/apps.h"
#include "settings/home.h"
#include "text/regex.h"
#include "text/trim.h"
#include "text/utf.h"

namespace hdb::server {
namespace {

constexpr size_t kNoteMax = 200;
constexpr size_t kNameEchoMax = 60;
constexpr double kLockSeconds = 10;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

const text::Regex& name_rule() {
    static const text::Regex rule = text::Regex::compile(R"([\w\- .]{1,60})");
    return rule;
}

const text::Regex& slot_pattern() {
    static const text::Regex pattern = text::Regex::compile(R"(\{\{(\w{1,40})\}\})");
    return pattern;
}

// Every slot of the code in order: its name and where it stands (bytes).
struct Slot {
    std::string name;
    size_t begin = 0;
    size_t end = 0;
};

std::vector<Slot> slots_of(std::string_view code) {
    std::vector<Slot> slots;
    size_t offset = 0;
    std::string_view rest = code;
    while (const auto match = slot_pattern().search_match(rest)) {
        slots.push_back({match->groups[1].text, offset + match->whole().byte_begin,
                         offset + match->whole().byte_end});
        offset += match->whole().byte_end;
        rest.remove_prefix(match->whole().byte_end);
    }
    return slots;
}

std::string string_member(const json::Value& record, std::string_view key) {
    const json::Value* value = record.get(key);
    return value != nullptr && value->is_string() ? value->as_string() : std::string();
}

// The record's slot names; a hand-edited record without a list has none.
std::vector<std::string> params_of(const json::Value& record) {
    std::vector<std::string> params;
    const json::Value* value = record.get("params");
    if (value != nullptr && value->is_array()) {
        for (const json::Value& item : value->as_array()) {
            if (item.is_string()) {
                params.push_back(item.as_string());
            }
        }
    }
    return params;
}

std::string joined(const std::vector<std::string>& items) {
    return text::join(items, ", ");
}

std::string names_of(const json::Object& store) {
    std::vector<std::string> names;
    for (const auto& [name, record] : store) {
        names.push_back(name);
    }
    return names.empty() ? "chưa có" : joined(names);
}

// What recipes.json holds: the store, and whether the bytes were one.
struct StoredRecipes {
    json::Object store;
    bool damaged = false;  // bytes there that do not read as a store
    std::string bytes;
};

StoredRecipes read_recipes() {
    StoredRecipes stored;
    const platform::ReadResult file = platform::read_file(recipes_file());
    if (file.status != platform::ReadStatus::Ok) {
        return stored;
    }
    stored.bytes = file.bytes;
    std::string_view text = file.bytes;
    if (text.starts_with(kBom)) {
        text.remove_prefix(kBom.size());  // Notepad writes one
    }
    try {
        const json::Value parsed = json::parse(text);
        if (!parsed.is_object()) {
            stored.damaged = !file.bytes.empty();
            return stored;
        }
        for (const auto& [name, record] : parsed.as_object()) {
            const json::Value* code = record.get("code");
            if (record.is_object() && code != nullptr && code->is_string()) {
                stored.store.set(name, record);
            }
        }
    } catch (const json::ParseError&) {
        stored.damaged = !file.bytes.empty();
    }
    return stored;
}

// The lock every change of the store takes, across processes.
class RecipesLock {
  public:
    RecipesLock() : lock_(recipes_file(), kLockSeconds) {
        if (!lock_.locked()) {
            throw std::runtime_error("Không khoá được tệp công thức để ghi: " + recipes_file());
        }
    }

  private:
    platform::FileLock lock_;
};

std::string save(std::string_view name_arg, std::string_view app, std::string_view code_arg,
                 std::string_view note) {
    const std::string name = text::trim(name_arg);
    if (!name_rule().full_match(name)) {
        throw ToolError("Tên công thức chỉ gồm chữ, số, dấu cách, - _ . (tối đa 60 ký tự).");
    }
    const std::string code = text::trim(code_arg);
    if (code.empty()) {
        throw ToolError("Công thức chưa có lệnh (code).");
    }
    if (text::length(code) > kRecipeCodeMax) {
        throw ToolError("Lệnh quá dài (tối đa " + std::to_string(kRecipeCodeMax) + " ký tự).");
    }
    const std::optional<scripting::ScriptApp> entry = scripting::find(app);
    if (!entry) {
        throw ToolError("'" + text::cut(safe_text(app), kNameEchoMax) +
                        "' chưa có cổng ra lệnh thẳng (có: " + scripting::supported_names() + ").");
    }
    settings::ensure_home();
    const RecipesLock lock;
    json::Object store = read_recipes().store;
    if (!store.contains(name) && store.size() >= kRecipesMax) {
        throw ToolError("Đã có " + std::to_string(kRecipesMax) +
                        " công thức; xoá bớt công thức cũ trước.");
    }
    std::set<std::string> distinct;
    for (const Slot& slot : slots_of(code)) {
        distinct.insert(slot.name);
    }
    const std::vector<std::string> params(distinct.begin(), distinct.end());
    json::Array param_values(params.begin(), params.end());
    json::Object record;
    record.set("app", std::string(entry->key));
    record.set("code", code);
    record.set("note", text::cut(note, kNoteMax));
    record.set("params", std::move(param_values));
    record.set("saved", local_time_text(platform::clock().wall()));
    store.set(name, std::move(record));
    save_recipes(store);
    log_action("recipe", {{"description", "Lưu công thức " + name}});
    return params.empty() ? "Đã lưu công thức '" + name + "'."
                          : "Đã lưu công thức '" + name + "' (tham số: " + joined(params) + ").";
}

std::string run(std::string_view name_arg, const json::Value& values, int64_t timeout) {
    const json::Object store = load_recipes();
    const json::Value* record = store.find(text::trim(name_arg));
    if (record == nullptr) {
        throw ToolError("Không có công thức '" + text::cut(safe_text(name_arg), kNameEchoMax) +
                        "'. Có: " + names_of(store) + ".");
    }
    const json::Object vals = values.is_object() ? values.as_object() : json::Object{};
    std::vector<std::string> missing;
    for (const std::string& param : params_of(*record)) {
        if (!vals.contains(param)) {
            missing.push_back(param);
        }
    }
    if (!missing.empty()) {
        throw ToolError("Thiếu giá trị cho: " + joined(missing) + ".");
    }
    const std::string app = string_member(*record, "app");
    const std::optional<scripting::ScriptApp> entry = scripting::find(app);
    const std::string_view lang = entry && entry->lang.starts_with("js") ? "js" : "ps";
    return app_script(app, fill_recipe(string_member(*record, "code"), vals, lang), timeout);
}

std::string remove(std::string_view name_arg) {
    const std::string name = text::trim(name_arg);
    if (!load_recipes().contains(name)) {
        throw ToolError("Không có công thức '" + text::cut(safe_text(name), kNameEchoMax) + "'.");
    }
    guard("recipe", "Xoá công thức '" + name + "'", {.deletes = true});
    settings::ensure_home();
    const RecipesLock lock;
    json::Object store = read_recipes().store;
    store.erase(name);
    save_recipes(store);
    return "Đã xoá công thức '" + name + "'.";
}

std::string listing() {
    const json::Object store = load_recipes();
    if (store.empty()) {
        return "Chưa có công thức nào. Lệnh app_script chạy đúng và hay dùng thì lưu: recipe "
               "{save, "
               "app, code}.";
    }
    std::string text = "Công thức:";
    for (const auto& [name, record] : store) {
        text += "\n- " + name + " [" + string_member(record, "app") + "]";
        const std::vector<std::string> params = params_of(record);
        if (!params.empty()) {
            text += " (" + joined(params) + ")";
        }
        const std::string note = string_member(record, "note");
        if (!note.empty()) {
            text += ": " + note;
        }
    }
    return text;
}

}  // namespace

std::string recipes_file() {
    return settings::in_home("recipes.json");
}

json::Object load_recipes() {
    return read_recipes().store;
}

void save_recipes(const json::Object& store) {
    settings::ensure_home();
    const StoredRecipes current = read_recipes();
    if (current.damaged && !platform::replace_file(recipes_file() + ".bad", current.bytes)) {
        throw std::runtime_error("Không ghi được tệp " + recipes_file() + ".bad");
    }
    // Through a new file of its own, never through whatever already has a
    // name beside the store.
    if (!platform::replace_file(recipes_file(),
                                json::write_indented(json::Value(store), 1, "\r\n"))) {
        throw std::runtime_error("Không ghi được tệp " + recipes_file());
    }
}

std::string quote_value(const json::Value& value, std::string_view lang) {
    const std::string text = value.is_string() ? value.as_string() : json::write_line(value);
    if (lang == "ps") {
        std::string quoted = "'";
        for (char32_t c : text::to_u32(text)) {
            if (c == U'\'' || c == U'\u2018' || c == U'\u2019' || c == U'\u201A' ||
                c == U'\u201B') {
                quoted += "''";
            } else {
                text::append_utf8(quoted, c);
            }
        }
        return quoted + "'";
    }
    return json::write_line(json::Value(text), /*ascii_only=*/true);
}

std::string fill_recipe(std::string_view code, const json::Object& values, std::string_view lang) {
    const bool powershell = lang == "ps";
    const std::vector<Slot> slots = slots_of(code);
    std::string head;
    std::set<std::string> bound;
    for (const Slot& slot : slots) {
        const json::Value* value = values.find(slot.name);
        if (value != nullptr && bound.insert(slot.name).second) {
            head += (powershell ? "$rv_" : "var rv_") + slot.name + " = " +
                    quote_value(*value, lang) + (powershell ? "\n" : ";\n");
        }
    }
    std::string body;
    size_t at = 0;
    for (const Slot& slot : slots) {
        if (values.contains(slot.name)) {
            body.append(code.substr(at, slot.begin - at));
            body += (powershell ? "$rv_" : "rv_") + slot.name;
            at = slot.end;
        }
    }
    body.append(code.substr(at));
    return head + body;
}

const Action& actions::recipe() {
    static const Action action{
        .name = "recipe",
        .params = {optional("save", Type::text(), ""), optional("app", Type::text(), ""),
                   optional("code", Type::text(), ""), optional("note", Type::text(), ""),
                   optional("run", Type::text(), ""),
                   optional("values", Type::or_null(Type::object()), nullptr),
                   optional("list", Type::boolean(), false), optional("delete", Type::text(), ""),
                   optional("timeout", Type::integer(), 60)},
        .run =
            [](const Args& a) {
                check_stop();
                if (!a.text("save").empty()) {
                    return text_result(
                        save(a.text("save"), a.text("app"), a.text("code"), a.text("note")));
                }
                if (!a.text("run").empty()) {
                    return text_result(run(a.text("run"), a.value("values"), a.integer("timeout")));
                }
                if (!a.text("delete").empty()) {
                    return text_result(remove(a.text("delete")));
                }
                return text_result(listing());
            },
        .gate = Gate::InHandler,
        .read_after = true,
    };
    return action;
}

}  // namespace hdb::server
