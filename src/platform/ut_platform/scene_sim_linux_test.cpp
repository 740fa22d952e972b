// The simulated desktop read through the public desktop interfaces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/ocr.h"
#include "platform/processes.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/uia.h"
#include "platform/window_system.h"
#include "platform_testing/temp_folder.h"
#include "sim/scene.h"

namespace hdb::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kScene = R"({
  "monitors": [
    {"bounds": [0, 0, 1920, 1080], "work": [0, 0, 1920, 1040], "primary": true},
    {"bounds": [-1280, 0, 0, 1024]}
  ],
  "windows": [
    {"handle": 100, "title": "Notes", "class": "Notepad", "pid": 40,
     "image": "C:\\Windows\\notepad.exe", "rect": [100, 100, 900, 700], "fill": "#0000FF",
     "elements": [
       {"name": "Save", "type": 50000, "rect": [110, 110, 190, 140]},
       {"name": "Password", "type": 50004, "rect": [110, 150, 400, 180], "password": true,
        "value": "hunter2", "focused": true},
       {"name": "Hidden", "type": 50020, "rect": [0, 0, 10, 10], "offscreen": true}
     ]},
    {"handle": 200, "title": "Admin tool", "pid": 50, "image": "C:\\Tools\\admin.exe",
     "elevated": true, "rect": [-1200, 10, -200, 800], "state": "maximized", "tool_window": true},
    {"handle": 300, "title": "Claude", "pid": 60, "state": "minimized", "rect": [0, 0, 700, 1000],
     "min_size": [700, 400], "cloaked": true, "owner": 100,
     "address_bar": "https://example.org/"}
  ],
  "cursor": [5, 6],
  "screen": {"fill": "#102030", "rects": [{"rect": [0, 0, 50, 50], "color": "#FF0000"}]},
  "ocr": {"languages": ["en-US", "vi-VN"],
          "lines": [{"words": [{"text": "File", "box": [110, 105, 40, 20]},
                               {"text": "Edit", "box": [160, 105, 40, 20]}]},
                    {"text": "Hello world", "box": [1000, 500, 110, 20]}]},
  "processes": [{"pid": 4, "name": "System", "created": 1600000000.5},
                {"pid": 41, "parent": 40, "image": "C:\\Windows\\conhost.exe", "running": false}],
  "self": {"pid": 77},
  "registry": [{"key": "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                "name": "Desktop", "value": "%HDB_TEST_PROFILE%\\Desktop\\%HDB_TEST_UNSET%", "expand": true},
               {"hive": "HKLM", "key": "Software\\X", "name": "Raw", "value": "%HDB_TEST_PROFILE%"}],
  "folders": {"user_start_menu": "C:\\Start", "public_desktop": "C:\\Users\\Public\\Desktop"}
})";

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim::load_scene_text(kScene, &error)) << error;
    }
};

TEST_F(SceneTest, MonitorsAndVirtualDesktop) {
    const auto list = monitors();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, 1);
    EXPECT_TRUE(list[0].primary);
    EXPECT_EQ(list[0].work_area, (Rect{0, 0, 1920, 1040}));
    EXPECT_EQ(list[1].index, 2);
    EXPECT_FALSE(list[1].primary);
    EXPECT_EQ(list[1].work_area, list[1].bounds);  // no work area given: the whole monitor
    EXPECT_EQ(virtual_desktop(), (Rect{-1280, 0, 1920, 1080}));
}

TEST_F(SceneTest, WindowsInZOrderWithTheirAttributes) {
    const auto list = top_windows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].handle, 100u);
    EXPECT_EQ(list[0].class_name, "Notepad");
    EXPECT_EQ(list[0].thread_id, 40u);
    EXPECT_TRUE(list[0].visible);
    EXPECT_EQ(list[1].ex_style & kExStyleToolWindow, kExStyleToolWindow);
    // A maximised window fills its monitor's work area; a minimised one is parked.
    EXPECT_EQ(list[1].rect, (Rect{-1280, 0, 0, 1024}));
    EXPECT_EQ(list[2].rect, (Rect{-32000, -32000, -31840, -31972}));
    EXPECT_TRUE(list[2].cloaked);
    EXPECT_EQ(list[2].owner, 100u);

    EXPECT_EQ(foreground_window(), 100u);  // the first window shown
    EXPECT_EQ(window_title(100), "Notes");
    EXPECT_EQ(window_pid(200), 50u);
    EXPECT_EQ(window_state(300), WindowState::Minimized);
    EXPECT_EQ(min_track_size(300), (Size{700, 400}));
    EXPECT_EQ(window_monitor(200)->index, 2);
}

TEST_F(SceneTest, UnknownHandleGivesEmptyValues) {
    EXPECT_FALSE(window_exists(999));
    EXPECT_EQ(window_title(999), "");
    EXPECT_EQ(window_pid(999), 0u);
    EXPECT_FALSE(window_rect(999).has_value());
    EXPECT_FALSE(window_monitor(0).has_value());
    EXPECT_EQ(root_window(999), 0u);
    EXPECT_FALSE(set_window_rect(999, {0, 0, 10, 10}));
    EXPECT_FALSE(bring_to_front(999));
}

TEST_F(SceneTest, WindowFromPointSkipsWindowsNotShown) {
    EXPECT_EQ(window_from_point({150, 150}), 100u);
    EXPECT_EQ(window_from_point({-600, 500}), 200u);
    EXPECT_EQ(window_from_point({1500, 900}), 0u);
    EXPECT_EQ(root_window(100), 100u);
}

TEST_F(SceneTest, ProcessesFromTheListAndFromWindows) {
    const auto snapshot = process_snapshot();
    ASSERT_TRUE(snapshot.has_value());
    std::vector<std::string> names;
    for (const auto& p : *snapshot) {
        names.push_back(p.exe_name);
    }
    // Exited processes are not in a snapshot.
    EXPECT_THAT(names, ElementsAre("System", "notepad.exe", "admin.exe", ""));
    EXPECT_EQ(process_image_path(40), "C:\\Windows\\notepad.exe");
    EXPECT_EQ(process_image_path(41), "");
    EXPECT_EQ(process_image_path(12345), "");
    EXPECT_FALSE(process_running(41));
    EXPECT_EQ(process_creation_time(4), 1600000000.5);
    EXPECT_FALSE(process_creation_time(12345).has_value());
    EXPECT_EQ(process_elevated(50), true);
    EXPECT_EQ(process_elevated(40), false);
    EXPECT_FALSE(current_process_elevated());
    EXPECT_EQ(current_pid(), 77u);
}

TEST_F(SceneTest, CaptureRendersFillRectsAndWindows) {
    auto pixel = [](const BgraImage& img, int x, int y) {
        const auto* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    const auto img = capture({-2, 40, 120, 120});
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 122);
    EXPECT_EQ(img->height, 80);
    EXPECT_EQ(img->pixels.size(), 122u * 80 * 4);
    EXPECT_EQ(pixel(*img, 2, 0), (std::vector<int>{0x00, 0x00, 0xFF, 0xFF}));     // red rect
    EXPECT_EQ(pixel(*img, 60, 10), (std::vector<int>{0x30, 0x20, 0x10, 0xFF}));   // fill
    EXPECT_EQ(pixel(*img, 110, 70), (std::vector<int>{0xFF, 0x00, 0x00, 0xFF}));  // window
    EXPECT_EQ(pixel(*img, 0, 79), (std::vector<int>{0x30, 0x20, 0x10, 0xFF}));    // second monitor
    const auto off = capture({1920, 1080, 1930, 1090});  // beyond every monitor
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(pixel(*off, 5, 5), (std::vector<int>{0, 0, 0, 0xFF}));
    EXPECT_FALSE(capture({10, 10, 10, 20}).has_value());
}

TEST_F(SceneTest, RecognitionMapsScreenTextIntoTheCapturedImage) {
    ASSERT_TRUE(capture({100, 100, 300, 200}).has_value());
    BgraImage doubled{400, 200, std::vector<uint8_t>(400 * 200 * 4)};
    const auto vi = ocr_recognizer_for_language("vi");
    ASSERT_NE(vi.recognizer, nullptr) << vi.reason;
    const auto result = vi.recognizer->recognize(doubled);
    ASSERT_EQ(result.status, OcrStatus::Ok) << result.reason;
    ASSERT_EQ(result.lines.size(), 1u);  // "Hello world" lies outside the capture
    EXPECT_EQ(result.lines[0].text, "File Edit");
    ASSERT_EQ(result.lines[0].words.size(), 2u);
    const auto& edit = result.lines[0].words[1];
    EXPECT_EQ(edit.text, "Edit");
    EXPECT_DOUBLE_EQ(edit.x, 120.0);
    EXPECT_DOUBLE_EQ(edit.y, 10.0);
    EXPECT_DOUBLE_EQ(edit.width, 80.0);
    EXPECT_DOUBLE_EQ(edit.height, 40.0);

    ASSERT_TRUE(capture({1000, 500, 1200, 600}).has_value());
    const auto profile = ocr_recognizer_for_user_profile();
    ASSERT_NE(profile.recognizer, nullptr) << profile.reason;
    const auto hello =
        profile.recognizer->recognize({200, 100, std::vector<uint8_t>(200 * 100 * 4)});
    ASSERT_EQ(hello.lines.size(), 1u);
    ASSERT_EQ(hello.lines[0].words.size(), 2u);
    EXPECT_EQ(hello.lines[0].words[1].text, "world");
    EXPECT_DOUBLE_EQ(hello.lines[0].words[1].x, 60.0);  // 6 characters of 10 pixels in
    EXPECT_DOUBLE_EQ(hello.lines[0].words[1].width, 50.0);
}

TEST_F(SceneTest, RecognitionLanguages) {
    EXPECT_THAT(ocr_languages().value(), ElementsAre("en-US", "vi-VN"));
    EXPECT_EQ(ocr_runtime().status, OcrStatus::Ok);
    EXPECT_EQ(ocr_language_supported("vi"), true);
    EXPECT_EQ(ocr_language_supported("EN-us"), true);
    EXPECT_EQ(ocr_language_supported("fr"), false);
    const auto french = ocr_recognizer_for_language("fr");
    EXPECT_EQ(french.status, OcrStatus::Ok);
    EXPECT_EQ(french.recognizer, nullptr);
    EXPECT_EQ(ocr_max_image_dimension(), 2600u);

    ASSERT_TRUE(sim::load_scene_text(R"({"ocr": {"available": false}})"));
    EXPECT_EQ(ocr_runtime().status, OcrStatus::Unavailable);
    EXPECT_FALSE(ocr_runtime().reason.empty());
    const auto none = ocr_recognizer_for_language("en-US");
    EXPECT_EQ(none.status, OcrStatus::Failed);
    EXPECT_EQ(none.recognizer, nullptr);
    EXPECT_FALSE(ocr_languages().has_value());
}

TEST_F(SceneTest, UiAutomationElements) {
    auto opened = open_uia_session();
    ASSERT_NE(opened.session, nullptr) << opened.reason;
    auto& uia = *opened.session;
    const auto elements = uia.window_elements(100, 10, false);
    ASSERT_TRUE(elements.has_value());
    ASSERT_EQ(elements->size(), 2u);
    EXPECT_EQ((*elements)[0].control_type_name, "Button");
    EXPECT_EQ((*elements)[1].control_type_name, "Edit");
    EXPECT_FALSE((*elements)[1].value.has_value());  // never the text of a password box
    EXPECT_EQ(uia.window_elements(100, 10, true)->size(), 3u);
    EXPECT_EQ(uia.window_elements(100, 1, true)->size(), 1u);
    EXPECT_FALSE(uia.window_elements(999, 10, false).has_value());

    EXPECT_EQ(uia.element_at({120, 120})->name, "Save");
    EXPECT_FALSE(uia.element_at({800, 650}).has_value());
    EXPECT_EQ(uia.focused_element()->name, "Password");
    EXPECT_EQ(uia.address_bar_text(300), "https://example.org/");
    EXPECT_FALSE(uia.address_bar_text(100).has_value());

    ASSERT_TRUE(sim::load_scene_text(R"({"uia": {"available": false, "reason": "no COM"}})"));
    const auto missing = open_uia_session();
    EXPECT_EQ(missing.session, nullptr);
    EXPECT_EQ(missing.reason, "no COM");
}

TEST(UiaControlTypes, StandardNames) {
    EXPECT_EQ(uia_control_type_name(50000), "Button");
    EXPECT_EQ(uia_control_type_name(50029), "DataItem");
    EXPECT_EQ(uia_control_type_name(50034), "Header");
    EXPECT_EQ(uia_control_type_name(50035), "HeaderItem");
    EXPECT_EQ(uia_control_type_name(50040), "AppBar");
    EXPECT_EQ(uia_control_type_name(49999), "");
    EXPECT_EQ(uia_control_type_name(50041), "");
}

TEST_F(SceneTest, RegistryAndFolders) {
    setenv("HDB_TEST_PROFILE", "C:\\Users\\an", 1);
    unsetenv("HDB_TEST_UNSET");
    // An unset variable stays as written; key and name ignore case.
    EXPECT_EQ(user_shell_folder("desktop"), "C:\\Users\\an\\Desktop\\%HDB_TEST_UNSET%");
    EXPECT_EQ(registry_string(RegistryHive::LocalMachine, "SOFTWARE\\x", "Raw"),
              "%HDB_TEST_PROFILE%");  // REG_SZ is not expanded
    EXPECT_FALSE(registry_string(RegistryHive::CurrentUser, "Software\\X", "Raw").has_value());
    EXPECT_FALSE(user_shell_folder("Programs").has_value());
    const auto folders = shell_folders();
    EXPECT_EQ(folders.user_start_menu, "C:\\Start");
    EXPECT_EQ(folders.common_start_menu, "");
    EXPECT_EQ(folders.public_desktop, "C:\\Users\\Public\\Desktop");
}

// A PNG file of RGBA pixels, its image data in one stored (uncompressed)
// deflate block, so the test needs no encoder.
std::string png_file(int width, int height, const std::vector<uint8_t>& rgba) {
    auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (const unsigned char b : bytes) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) {
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
        }
        return ~crc;
    };
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32(type + data));
    };
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // filter: none
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * width * 4]),
                   static_cast<size_t>(width) * 4);
    }
    uint32_t a = 1, b = 0;
    for (const unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const auto n = static_cast<uint16_t>(raw.size());
    const std::string zlib = std::string("\x78\x01\x01", 3) + static_cast<char>(n & 0xFF) +
                             static_cast<char>(n >> 8) + static_cast<char>(~n & 0xFF) +
                             static_cast<char>((~n >> 8) & 0xFF) + raw + be32((b << 16) | a);
    const std::string header = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}

TEST(ScenePicture, PngIsDrawnAtItsPlace) {
    // One red pixel, one half-transparent green one.
    const testing::TempFolder dir;
    std::ofstream(dir.file("picture.png"), std::ios::binary)
        << png_file(2, 1, {255, 0, 0, 255, 0, 255, 0, 128});
    std::ofstream(dir.file("scene.json"))
        << R"({"screen": {"png": "picture.png", "png_at": [10, 20]}})";
    std::string error;
    ASSERT_TRUE(sim::load_scene_file(dir.file("scene.json"), &error)) << error;
    const auto img = capture({10, 20, 13, 21});
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->pixels,
              (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 128, 255, 255, 255, 255}));
}

TEST(SceneDefaults, OneMonitorAndTheRealPid) {
    sim::reset_scene();
    ASSERT_EQ(monitors().size(), 1u);
    EXPECT_EQ(monitors()[0].bounds, (Rect{0, 0, 1920, 1080}));
    EXPECT_TRUE(top_windows().empty());
    EXPECT_EQ(foreground_window(), 0u);
    EXPECT_EQ(current_pid(), static_cast<uint32_t>(getpid()));
    EXPECT_EQ(system_dpi(), 96);
}

struct BadScene {
    const char* text;
    const char* message;
};

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, IsRejectedWithItsReasonAndKeepsTheScene) {
    ASSERT_TRUE(sim::load_scene_text(R"({"windows": [{"handle": 5, "title": "kept"}]})"));
    std::string error;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(sim::load_scene_text(GetParam().text, &error));
    const auto printed = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(error, HasSubstr(GetParam().message));
    EXPECT_THAT(printed, HasSubstr(GetParam().message));
    EXPECT_EQ(window_title(5), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{"{\"windows\": [", "not valid JSON"}, BadScene{"[]", "expected an object"},
        BadScene{R"({"windwos": []})", "windwos: unknown member"},
        BadScene{R"({"windows": [{"rect": [1, 2, 3]}]})", "windows[0].rect: expected 4 integers"},
        BadScene{R"({"windows": [{"title": 7}]})", "windows[0].title: expected a string"},
        BadScene{R"({"windows": [{"handle": 1}, {"handle": 1}]})", "used twice"},
        BadScene{R"({"windows": [{"state": "hidden"}]})", "windows[0].state"},
        BadScene{R"({"foreground": 9})", "no window has handle 9"},
        BadScene{R"({"monitors": []})", "at least one monitor"},
        BadScene{R"({"monitors": [{"work": [0, 0, 1, 1]}]})", "\"bounds\""},
        BadScene{R"({"screen": {"fill": "red"}})", "screen.fill: expected a colour"},
        BadScene{R"({"screen": {"png": "missing.png"}})", "cannot decode PNG"},
        BadScene{R"({"ocr": {"lines": [{"words": [{"text": "a"}]}]}})", "\"box\""},
        BadScene{R"({"processes": [{"pid": 3}, {"pid": 3}]})", "listed twice"},
        BadScene{R"({"registry": [{"hive": "HKCR"}]})", "registry[0].hive"},
        BadScene{R"({"dialog_answers": ["yes"]})", "dialog_answers[0]"},
        BadScene{R"({"cursor": [1.5, 2]})", "cursor: expected 2 integers"}));

TEST(BadSceneFile, MissingFileIsReported) {
    std::string error;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(sim::load_scene_file("/nonexistent/scene.json", &error));
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("/nonexistent/scene.json"));
    EXPECT_THAT(error, HasSubstr("cannot read"));
}

}  // namespace
}  // namespace hdb::platform
