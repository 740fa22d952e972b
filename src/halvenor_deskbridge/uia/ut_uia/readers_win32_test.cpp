// Under Wine the UI Automation object cannot be created: every reader gives
// its empty answer at once, with the reason as the collection's error.
#include <windows.h>

#include <gtest/gtest.h>

#include "uia/readers.h"
#include "uia/worker.h"

namespace hdb::uia {
namespace {

TEST(WineReaders, EmptyAnswersWithTheSetUpFailure) {
    const HWND desktop = GetDesktopWindow();
    const auto handle = static_cast<WindowHandle>(reinterpret_cast<uintptr_t>(desktop));
    EXPECT_TRUE(elements(handle).empty());
    EXPECT_EQ(last_error().rfind("UiaUnavailable(CoCreateInstance(CUIAutomation)", 0), 0u)
        << last_error();
    EXPECT_EQ(target_at(10, 10), (std::pair<std::string, int>{"", 0}));
    EXPECT_EQ(name_at(10, 10), "");
    EXPECT_EQ(address(handle), std::nullopt);
    EXPECT_EQ(explorer_path(handle, "Downloads - File Explorer"), std::nullopt);
}

}  // namespace
}  // namespace hdb::uia
