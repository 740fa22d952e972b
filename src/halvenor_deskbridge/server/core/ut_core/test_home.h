#pragma once
// The test program's own data folder, empty and present before each test.
#include <string>

#include "platform/files.h"
#include "settings/home.h"
#include "settings_testing/data_folder.h"

namespace hdb::server {

class TestHome : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        settings::ensure_home();
    }
    static std::string read(const std::string& path) { return platform::read_file(path).bytes; }
};

}  // namespace hdb::server
