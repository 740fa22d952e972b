#pragma once
// A fresh folder under the system's temp folder, removed with its content
// when the test ends.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/digest.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/random.h"

namespace hdb::platform::testing {

class TempFolder {
  public:
    TempFolder() {
        unsigned char noise[8] = {};
        secure_random(noise, sizeof noise);
        path_ = known_folder(Folder::Temp).value_or(".") + "/hdb-test-" +
                to_hex(std::string_view(reinterpret_cast<const char*>(noise), sizeof noise));
        create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(native(path_), ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // The standard library's form of one of our UTF-8 paths.
    static std::filesystem::path native(const std::string& utf8) {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }

  private:
    std::string path_;
};

}  // namespace hdb::platform::testing
