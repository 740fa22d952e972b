#pragma once
// Split screen reads the settings file of the data folder on every request.
// The folder is fixed the first time it is asked, so a test suite points it
// at a temporary folder of its own before that and starts every test from
// the default settings.
#include <gtest/gtest.h>

#include <memory>

#include "platform/environment.h"
#include "settings/home.h"
#include "settings/settings.h"
#include "temp_folder.h"

namespace hdb::layout::test {

class OwnDataFolder : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        home_ = std::make_unique<platform::test::TempFolder>();
        platform::set_env("HDB_HOME", home_->path());
        ASSERT_EQ(settings::home_dir(), home_->path());
    }
    static void TearDownTestSuite() { home_.reset(); }
    void SetUp() override { settings::Settings{}.save(); }

  private:
    static inline std::unique_ptr<platform::test::TempFolder> home_;
};

}  // namespace hdb::layout::test
