#pragma once
// Split screen reads the settings file of the data folder on every request:
// every test starts from the default settings in the test program's own
// data folder.
#include "settings/settings.h"
#include "settings_testing/data_folder.h"

namespace hdb::layout::test {

class OwnDataFolder : public settings::testing::DataFolder {
  protected:
    void SetUp() override {
        DataFolder::SetUp();
        settings::Settings{}.save();
    }
};

}  // namespace hdb::layout::test
