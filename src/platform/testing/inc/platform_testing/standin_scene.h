#pragma once
// The scene of the test stand-ins of UI Automation and Windows OCR (the
// Windows build's hdb_uia_standin.dll and hdb_ocr_standin.dll, registered in
// the Wine test prefix): written to a file that HDB_STANDIN_SCENE names for
// as long as the object lives, with a record file that the stand-ins append
// every call they get to. Processes started meanwhile inherit the variable.
#include <string>
#include <vector>

#include "json/parse.h"
#include "json/value.h"
#include "json/write.h"
#include "platform/digest.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/random.h"

namespace hdb::platform::testing {

// Pieces of a scene.
inline json::Object members(std::initializer_list<json::Member> list) {
    return json::Object{std::vector<json::Member>(list)};
}

// [left, top, width, height] or any list of whole numbers.
inline json::Value numbers(const std::vector<int>& values) {
    json::Array out;
    for (int v : values) {
        out.push_back(json::Value(v));
    }
    return json::Value(std::move(out));
}

// A UI Automation element: its rectangle relative to its window; `extra`
// adds "value", "password", "parent", "focused", "offscreen"...
inline json::Value uia_element(std::string name, int type, const std::vector<int>& rect,
                               json::Object extra = {}) {
    json::Object e = members({{"name", json::Value(std::move(name))},
                              {"type", json::Value(type)},
                              {"rect", numbers(rect)}});
    for (auto& m : extra.members) {
        e.set(m.first, std::move(m.second));
    }
    return json::Value(std::move(e));
}

// A word that the OCR engine reads, in the scene's "base_width" units.
inline json::Value ocr_word(std::string text, const std::vector<int>& rect) {
    return json::Value(members({{"text", json::Value(std::move(text))}, {"rect", numbers(rect)}}));
}

class StandinScene {
  public:
    // `scene`: an object with "uia" and/or "ocr" members.
    explicit StandinScene(json::Value scene) {
        unsigned char noise[8] = {};
        secure_random(noise, sizeof noise);
        const std::string stem =
            known_folder(Folder::Temp).value_or(".") + "\\hdb-standin-" +
            to_hex(std::string_view(reinterpret_cast<const char*>(noise), sizeof noise));
        scene_path_ = stem + ".json";
        record_path_ = stem + ".record";
        scene.as_object().set("record", json::Value(record_path_));
        write_file(scene_path_, json::write_compact(scene));
        set_env("HDB_STANDIN_SCENE", scene_path_);
    }
    ~StandinScene() {
        unset_env("HDB_STANDIN_SCENE");
        remove_file(scene_path_);
        remove_file(record_path_);
    }
    StandinScene(const StandinScene&) = delete;
    StandinScene& operator=(const StandinScene&) = delete;

    const std::string& path() const { return scene_path_; }

    // The calls recorded so far, in order.
    std::vector<json::Value> records() const {
        std::vector<json::Value> out;
        const std::string text = read_file(record_path_).bytes;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) {
                end = text.size();
            }
            if (end > start) {
                out.push_back(json::parse(text.substr(start, end - start)));
            }
            start = end + 1;
        }
        return out;
    }
    // The recorded calls named `call`.
    std::vector<json::Value> calls(const std::string& call) const {
        std::vector<json::Value> out;
        for (json::Value& r : records()) {
            const json::Value* name = r.as_object().find("call");
            if (name != nullptr && name->is_string() && name->as_string() == call) {
                out.push_back(std::move(r));
            }
        }
        return out;
    }

  private:
    std::string scene_path_;
    std::string record_path_;
};

}  // namespace hdb::platform::testing
