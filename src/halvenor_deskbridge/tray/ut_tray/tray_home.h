#pragma once
// The tray tests work in the test program's data folder, emptied before and
// after each test.
#include "settings_testing/data_folder.h"

namespace hdb::tray {

class TrayHome : public settings::testing::DataFolder {
  protected:
    void TearDown() override { settings::testing::empty_test_home(); }
};

}  // namespace hdb::tray
