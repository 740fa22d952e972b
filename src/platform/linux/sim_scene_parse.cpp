// Reading a scene document (SCENE.md) into a Scene. Every fault names the
// member where it is, e.g. "windows[1].rect: expected 4 integers".
#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <stdexcept>

#include "sim_state.h"

namespace hdb::sim::detail {

namespace {

using platform::WindowState;

struct BadScene : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An object of the document together with where it lies, which members were
// read, and the checks that every member is known and of the right kind.
class Fields {
  public:
    Fields(const json::Value& v, std::string where) : where_(std::move(where)) {
        if (!v.is_object()) {
            fail("expected an object");
        }
        object_ = &v.as_object();
    }

    const std::string& where() const { return where_; }
    std::string at(std::string_view key) const {
        return where_.empty() ? std::string(key) : where_ + "." + std::string(key);
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw BadScene(where_.empty() ? what : where_ + ": " + what);
    }

    const json::Value* get(std::string_view key) {
        seen_.insert(std::string(key));
        return object_->find(key);
    }

    std::string text(std::string_view key, std::string fallback = "") {
        const auto* v = get(key);
        if (v == nullptr) {
            return fallback;
        }
        if (!v->is_string()) {
            throw BadScene(at(key) + ": expected a string");
        }
        return v->as_string();
    }

    bool flag(std::string_view key, bool fallback = false) {
        const auto* v = get(key);
        if (v == nullptr) {
            return fallback;
        }
        if (!v->is_bool()) {
            throw BadScene(at(key) + ": expected true or false");
        }
        return v->as_bool();
    }

    int64_t integer(std::string_view key, int64_t fallback, int64_t low, int64_t high) {
        const auto* v = get(key);
        return v == nullptr ? fallback : checked_integer(*v, at(key), low, high);
    }

    double real(std::string_view key, double fallback) {
        const auto* v = get(key);
        if (v == nullptr) {
            return fallback;
        }
        return number(*v, at(key));
    }

    const json::Array* array(std::string_view key) {
        const auto* v = get(key);
        if (v == nullptr) {
            return nullptr;
        }
        if (!v->is_array()) {
            throw BadScene(at(key) + ": expected an array");
        }
        return &v->as_array();
    }

    // Every member must have been read: a misspelt member is a fault, not a
    // silent default.
    void finish() const {
        for (const auto& [key, value] : object_->members) {
            if (!seen_.count(key)) {
                throw BadScene(at(key) + ": unknown member");
            }
        }
    }

    static int64_t checked_integer(const json::Value& v, const std::string& where, int64_t low,
                                   int64_t high) {
        if (!v.is_int() || v.as_int() < low || v.as_int() > high) {
            throw BadScene(where + ": expected an integer from " + std::to_string(low) + " to " +
                           std::to_string(high));
        }
        return v.as_int();
    }

    static double number(const json::Value& v, const std::string& where) {
        if (v.is_int()) {
            return static_cast<double>(v.as_int());
        }
        if (v.is_float()) {
            return v.as_float();
        }
        throw BadScene(where + ": expected a number");
    }

  private:
    const json::Object* object_ = nullptr;
    std::string where_;
    std::set<std::string, std::less<>> seen_;
};

constexpr int64_t kCoordinate = 1'000'000;
constexpr int64_t kU32 = std::numeric_limits<uint32_t>::max();

std::vector<int> integers(const json::Value& v, const std::string& where, size_t count) {
    if (!v.is_array() || v.as_array().size() != count) {
        throw BadScene(where + ": expected " + std::to_string(count) + " integers");
    }
    std::vector<int> out;
    for (const auto& item : v.as_array()) {
        if (!item.is_int() || item.as_int() < -kCoordinate || item.as_int() > kCoordinate) {
            throw BadScene(where + ": expected " + std::to_string(count) + " integers");
        }
        out.push_back(static_cast<int>(item.as_int()));
    }
    return out;
}

Rect rect_of(const json::Value& v, const std::string& where) {
    const auto n = integers(v, where, 4);
    return {n[0], n[1], n[2], n[3]};
}

std::optional<Rect> optional_rect(Fields& f, std::string_view key) {
    const auto* v = f.get(key);
    return v == nullptr ? std::nullopt : std::optional(rect_of(*v, f.at(key)));
}

std::optional<Point> optional_point(Fields& f, std::string_view key) {
    const auto* v = f.get(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    const auto n = integers(*v, f.at(key), 2);
    return Point{n[0], n[1]};
}

// "#RRGGBB" to 0xRRGGBB.
std::optional<uint32_t> optional_color(Fields& f, std::string_view key) {
    const auto* v = f.get(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    const bool ok = v->is_string() && v->as_string().size() == 7 && v->as_string()[0] == '#' &&
                    std::all_of(v->as_string().begin() + 1, v->as_string().end(),
                                [](unsigned char c) { return std::isxdigit(c); });
    if (!ok) {
        throw BadScene(f.at(key) + ": expected a colour \"#RRGGBB\"");
    }
    return static_cast<uint32_t>(std::stoul(v->as_string().substr(1), nullptr, 16));
}

template <class ReadItem>
void each(Fields& f, std::string_view key, ReadItem read_item) {
    if (const auto* items = f.array(key)) {
        for (size_t i = 0; i < items->size(); ++i) {
            read_item((*items)[i], f.at(key) + "[" + std::to_string(i) + "]");
        }
    }
}

std::string file_name_of(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void read_monitors(Fields& root, Scene& s) {
    if (root.get("monitors") == nullptr) {
        return;  // the default monitor stays
    }
    s.monitors.clear();
    each(root, "monitors", [&](const json::Value& v, const std::string& where) {
        Fields f(v, where);
        platform::Monitor m;
        m.index = static_cast<int>(s.monitors.size()) + 1;
        const auto bounds = optional_rect(f, "bounds");
        if (!bounds || bounds->empty()) {
            f.fail("\"bounds\" [left, top, right, bottom] with a positive size is required");
        }
        m.bounds = *bounds;
        m.work_area = optional_rect(f, "work").value_or(m.bounds);
        m.primary = f.flag("primary", s.monitors.empty());
        f.finish();
        s.monitors.push_back(m);
    });
    if (s.monitors.empty()) {
        root.fail("monitors: at least one monitor is needed");
    }
}

platform::UiElement read_element_fields(Fields& f) {
    platform::UiElement e;
    e.name = f.text("name");
    e.control_type = static_cast<int>(f.integer("type", 50020, 50000, 50040));
    e.control_type_name = platform::uia_control_type_name(e.control_type);
    e.rect = optional_rect(f, "rect").value_or(Rect{});
    e.is_password = f.flag("password");
    if (const auto* v = f.get("value")) {
        if (!v->is_string()) {
            throw BadScene(f.at("value") + ": expected a string");
        }
        e.value = v->as_string();
    }
    e.automation_id = f.text("automation_id");
    e.class_name = f.text("class");
    e.enabled = f.flag("enabled", true);
    e.offscreen = f.flag("offscreen");
    return e;
}

WindowState state_of(Fields& f) {
    const auto state = f.text("state", "normal");
    if (state == "normal") {
        return WindowState::Normal;
    }
    if (state == "minimized") {
        return WindowState::Minimized;
    }
    if (state == "maximized") {
        return WindowState::Maximized;
    }
    throw BadScene(f.at("state") + ": expected \"normal\", \"minimized\" or \"maximized\"");
}

// A window's process: the one listed under "processes", or one made from the
// window's "image" and "elevated".
void note_window_process(Scene& s, uint32_t pid, const std::string& image, bool elevated) {
    for (auto& p : s.processes) {
        if (p.pid == pid) {
            p.elevated = p.elevated || elevated;
            return;
        }
    }
    SimProcess p;
    p.pid = pid;
    p.image_path = image;
    p.exe_name = file_name_of(image);
    p.elevated = elevated;
    s.processes.push_back(p);
}

bool handle_taken(const Scene& s, WindowHandle handle) {
    if (find_window(s, handle) != nullptr) {
        return true;
    }
    for (const SimLaunch& launch : s.launches) {
        for (const SimWindow& w : launch.windows) {
            if (w.info.handle == handle) {
                return true;
            }
        }
    }
    return false;
}

SimWindow read_window(const json::Value& v, const std::string& where, Scene& s,
                      int64_t fallback_handle) {
    Fields f(v, where);
    SimWindow w;
    w.info.handle = static_cast<WindowHandle>(f.integer("handle", fallback_handle, 1, INT64_MAX));
    if (handle_taken(s, w.info.handle)) {
        throw BadScene(f.at("handle") + ": handle " + std::to_string(w.info.handle) +
                       " is used twice");
    }
    w.info.title = f.text("title");
    w.info.class_name = f.text("class");
    w.info.pid = static_cast<uint32_t>(f.integer("pid", 0, 0, kU32));
    w.info.thread_id = static_cast<uint32_t>(f.integer("thread", w.info.pid, 0, kU32));
    w.info.rect = optional_rect(f, "rect").value_or(Rect{0, 0, 800, 600});
    w.state = state_of(f);
    w.info.visible = f.flag("visible", true);
    w.info.owner = static_cast<WindowHandle>(f.integer("owner", 0, 0, INT64_MAX));
    w.info.ex_style = static_cast<uint32_t>(f.integer("ex_style", 0, 0, kU32));
    if (f.flag("tool_window")) {
        w.info.ex_style |= platform::kExStyleToolWindow;
    }
    w.info.cloaked = f.flag("cloaked");
    w.refuses_focus = f.flag("refuses_focus");
    if (const auto* m = f.get("min_size")) {
        const auto n = integers(*m, f.at("min_size"), 2);
        w.min_size = Size{n[0], n[1]};
    }
    w.fill = optional_color(f, "fill");
    if (const auto* a = f.get("address_bar")) {
        if (!a->is_string()) {
            throw BadScene(f.at("address_bar") + ": expected a string");
        }
        w.address_bar = a->as_string();
    }
    each(f, "tabs", [&](const json::Value& tv, const std::string& twhere) {
        Fields tf(tv, twhere);
        w.shell_tabs.push_back({tf.text("name"), tf.text("path")});
        tf.finish();
    });
    each(f, "elements", [&](const json::Value& ev, const std::string& ewhere) {
        Fields ef(ev, ewhere);
        SimElement e;
        e.element = read_element_fields(ef);
        e.focused = ef.flag("focused");
        ef.finish();
        w.elements.push_back(std::move(e));
    });
    const auto image = f.text("image");
    const bool elevated = f.flag("elevated");
    f.finish();
    if (w.info.pid != 0) {
        note_window_process(s, w.info.pid, image, elevated);
    }
    return w;
}

void read_windows(Fields& root, Scene& s) {
    each(root, "windows", [&](const json::Value& v, const std::string& where) {
        const auto fallback_handle = 0x10000 + 0x10 * static_cast<int64_t>(s.windows.size());
        s.windows.push_back(read_window(v, where, s, fallback_handle));
    });
}

// Programs that the launcher can start, and the commands the command search
// finds.
void read_launches(Fields& root, Scene& s) {
    each(root, "launches", [&](const json::Value& v, const std::string& where) {
        Fields f(v, where);
        SimLaunch launch;
        launch.target = f.text("target");
        launch.via = f.text("via");
        if (!launch.via.empty() && launch.via != "explorer" && launch.via != "cmd" &&
            launch.via != "shell") {
            throw BadScene(f.at("via") + ": expected \"explorer\", \"cmd\" or \"shell\"");
        }
        launch.fails = f.flag("fails");
        launch.after = f.real("after", 0.0);
        each(f, "windows", [&](const json::Value& wv, const std::string& wwhere) {
            size_t earlier = launch.windows.size();
            for (const SimLaunch& other : s.launches) {
                earlier += other.windows.size();
            }
            const auto fallback_handle = 0x200000 + 0x10 * static_cast<int64_t>(earlier);
            launch.windows.push_back(read_window(wv, wwhere, s, fallback_handle));
        });
        f.finish();
        s.launches.push_back(std::move(launch));
    });
    if (const auto* v = root.get("commands")) {
        if (!v->is_object()) {
            throw BadScene(root.at("commands") + ": expected an object");
        }
        for (const auto& [name, path] : v->as_object().members) {
            if (!path.is_string()) {
                throw BadScene(root.at("commands") + "." + name + ": expected a string");
            }
            s.commands.emplace_back(name, path.as_string());
        }
    }
}

void read_processes(Fields& root, Scene& s) {
    each(root, "processes", [&](const json::Value& v, const std::string& where) {
        Fields f(v, where);
        SimProcess p;
        p.pid = static_cast<uint32_t>(f.integer("pid", 0, 1, kU32));
        if (p.pid == 0) {
            f.fail("\"pid\" is required");
        }
        p.parent_pid = static_cast<uint32_t>(f.integer("parent", 0, 0, kU32));
        p.image_path = f.text("image");
        p.exe_name = f.text("name", file_name_of(p.image_path));
        p.created = f.real("created", p.created);
        p.elevated = f.flag("elevated");
        p.running = f.flag("running", true);
        f.finish();
        if (find_process(s, p.pid) != nullptr) {
            f.fail("pid " + std::to_string(p.pid) + " is listed twice");
        }
        s.processes.push_back(p);
    });
}

void read_screen(Fields& root, Scene& s, const std::string& base_dir) {
    const auto* v = root.get("screen");
    if (v == nullptr) {
        return;
    }
    Fields f(*v, root.at("screen"));
    s.screen.fill = optional_color(f, "fill").value_or(s.screen.fill);
    if (auto png = f.text("png"); !png.empty()) {
        const auto path = png.front() == '/' ? png : base_dir + "/" + png;
        std::string error;
        if (!decode_png(path, s.screen.picture, error)) {
            throw BadScene(f.at("png") + ": " + error);
        }
    }
    s.screen.picture_at = optional_point(f, "png_at").value_or(Point{});
    each(f, "rects", [&](const json::Value& rv, const std::string& where) {
        Fields rf(rv, where);
        PaintedRect r;
        r.rect = optional_rect(rf, "rect").value_or(Rect{});
        r.color = optional_color(rf, "color").value_or(0);
        rf.finish();
        s.screen.rects.push_back(r);
    });
    f.finish();
}

platform::OcrWord word_of(const json::Value& v, const std::string& where) {
    Fields f(v, where);
    platform::OcrWord w;
    w.text = f.text("text");
    const auto* box = f.get("box");
    if (box == nullptr || !box->is_array() || box->as_array().size() != 4) {
        f.fail("\"box\" [x, y, width, height] is required");
    }
    const auto& b = box->as_array();
    w.x = Fields::number(b[0], f.at("box"));
    w.y = Fields::number(b[1], f.at("box"));
    w.width = Fields::number(b[2], f.at("box"));
    w.height = Fields::number(b[3], f.at("box"));
    f.finish();
    return w;
}

// A line given only with its box: its words share the box in proportion to
// their length, one character's width for each blank between them.
std::vector<platform::OcrWord> split_into_words(const platform::OcrWord& line) {
    std::vector<platform::OcrWord> words;
    const double per_char = line.text.empty() ? 0 : line.width / line.text.size();
    size_t start = 0;
    while (start < line.text.size()) {
        const auto begin = line.text.find_first_not_of(' ', start);
        if (begin == std::string::npos) {
            break;
        }
        auto end = line.text.find(' ', begin);
        end = end == std::string::npos ? line.text.size() : end;
        platform::OcrWord w;
        w.text = line.text.substr(begin, end - begin);
        w.x = line.x + per_char * begin;
        w.y = line.y;
        w.width = per_char * (end - begin);
        w.height = line.height;
        words.push_back(w);
        start = end;
    }
    return words;
}

void read_ocr(Fields& root, Scene& s) {
    const auto* v = root.get("ocr");
    if (v == nullptr) {
        return;
    }
    Fields f(*v, root.at("ocr"));
    s.ocr.available = f.flag("available", true);
    s.ocr.reason = f.text("reason", s.ocr.available ? "" : "the OCR engine is not installed");
    s.ocr.fails = f.flag("fails");
    s.ocr.max_dimension = static_cast<uint32_t>(f.integer("max_dimension", 2600, 0, kU32));
    if (f.get("languages") != nullptr) {
        s.ocr.languages.clear();
        each(f, "languages", [&](const json::Value& lv, const std::string& where) {
            if (!lv.is_string()) {
                throw BadScene(where + ": expected a string");
            }
            s.ocr.languages.push_back(lv.as_string());
        });
    }
    each(f, "lines", [&](const json::Value& lv, const std::string& where) {
        Fields lf(lv, where);
        platform::OcrLine line;
        line.text = lf.text("text");
        each(lf, "words", [&](const json::Value& wv, const std::string& wwhere) {
            line.words.push_back(word_of(wv, wwhere));
        });
        if (lf.get("box") != nullptr) {
            if (!line.words.empty()) {
                lf.fail("give either \"words\" or \"box\"");
            }
            line.words = split_into_words(word_of(lv, where));
        } else {
            lf.finish();
        }
        if (line.text.empty()) {
            for (const auto& w : line.words) {
                line.text += (line.text.empty() ? "" : " ") + w.text;
            }
        }
        s.ocr.lines.push_back(std::move(line));
    });
    f.finish();
}

void read_clipboard(Fields& root, Scene& s) {
    const auto* v = root.get("clipboard");
    if (v == nullptr) {
        return;
    }
    if (!v->is_string()) {
        throw BadScene("clipboard: expected a string");
    }
    s.clipboard = {clipboard_text_format(v->as_string())};
}

void read_registry(Fields& root, Scene& s) {
    each(root, "registry", [&](const json::Value& v, const std::string& where) {
        Fields f(v, where);
        SimRegistryValue r;
        const auto hive = f.text("hive", "HKCU");
        if (hive == "HKCU") {
            r.hive = platform::RegistryHive::CurrentUser;
        } else if (hive == "HKLM") {
            r.hive = platform::RegistryHive::LocalMachine;
        } else {
            throw BadScene(f.at("hive") + ": expected \"HKCU\" or \"HKLM\"");
        }
        r.key = f.text("key");
        r.name = f.text("name");
        r.value = f.text("value");
        r.expand = f.flag("expand");
        f.finish();
        s.registry.push_back(r);
    });
    if (const auto* v = root.get("folders")) {
        Fields f(*v, root.at("folders"));
        s.folders.user_start_menu = f.text("user_start_menu");
        s.folders.common_start_menu = f.text("common_start_menu");
        s.folders.user_desktop = f.text("user_desktop");
        s.folders.public_desktop = f.text("public_desktop");
        f.finish();
    }
}

void read_self_and_services(Fields& root, Scene& s) {
    if (const auto* v = root.get("self")) {
        Fields f(*v, root.at("self"));
        s.self_pid = static_cast<uint32_t>(f.integer("pid", s.self_pid, 1, kU32));
        s.self_elevated = f.flag("elevated");
        s.self_elevation_type = static_cast<int>(f.integer("elevation_type", 0, 0, 3));
        f.finish();
    }
    if (const auto* v = root.get("uia")) {
        Fields f(*v, root.at("uia"));
        s.uia_available = f.flag("available", true);
        s.uia_reason = f.text("reason", s.uia_available ? "" : "UI Automation is not available");
        f.finish();
    }
    each(root, "dialog_answers", [&](const json::Value& v, const std::string& where) {
        s.dialog_answers.push_back(static_cast<int>(Fields::checked_integer(v, where, 0, 32000)));
    });
    s.snapshot_fails = root.flag("snapshot_fails");
    s.clipboard_busy = root.flag("clipboard_busy");
    s.capture_fails = root.flag("capture_fails");
    s.dpi = static_cast<int>(root.integer("dpi", 96, 48, 960));
    if (root.get("input_budget") != nullptr) {
        s.input_budget = static_cast<uint64_t>(root.integer("input_budget", 0, 0, INT64_MAX));
    }
    s.journal_path = root.text("journal");
}

void choose_foreground(Fields& root, Scene& s) {
    s.foreground = static_cast<WindowHandle>(root.integer("foreground", 0, 0, INT64_MAX));
    if (s.foreground != 0 && find_window(s, s.foreground) == nullptr) {
        throw BadScene("foreground: no window has handle " + std::to_string(s.foreground));
    }
    if (s.foreground == 0) {
        for (const auto& w : s.windows) {
            if (on_screen(w)) {
                s.foreground = w.info.handle;
                break;
            }
        }
    }
}

}  // namespace

bool parse_scene(const json::Value& document, const std::string& base_dir, Scene& out,
                 std::string& error) {
    try {
        Scene s = default_scene();
        Fields root(document, "");
        read_monitors(root, s);
        read_processes(root, s);
        read_windows(root, s);
        read_launches(root, s);
        choose_foreground(root, s);
        s.cursor = optional_point(root, "cursor").value_or(Point{});
        read_screen(root, s, base_dir);
        read_ocr(root, s);
        read_clipboard(root, s);
        read_registry(root, s);
        read_self_and_services(root, s);
        root.finish();
        out = std::move(s);
        return true;
    } catch (const BadScene& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        // A value of an unexpected kind that the checks above missed.
        error = std::string("malformed scene: ") + e.what();
        return false;
    }
}

}  // namespace hdb::sim::detail
