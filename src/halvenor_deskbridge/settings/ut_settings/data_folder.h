#pragma once
// The settings tests start from the test program's empty data folder.
#include <string>

#include "platform/files.h"
#include "settings/home.h"
#include "settings_testing/data_folder.h"

namespace hdb::settings {

inline std::string read_bytes(const std::string& path) {
    return platform::read_file(path).bytes;
}

class DataFolder : public testing::DataFolder {
  protected:
    void write_settings(const std::string& bytes) {
        ensure_home();
        ASSERT_TRUE(platform::write_file(settings_file(), bytes));
    }
};

}  // namespace hdb::settings
