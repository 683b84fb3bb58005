// The tip window under a window manager.
#include "TipWindow.h"

#include "forms/FormsStyle.h"
#include "forms/WindowState.h"

#include <gtest/gtest.h>

using namespace trelvane;
using namespace trelvane::test;

namespace {

TEST(frmTipUnderWindowManager, ClientAreaAtItsStoredPlace)
{
    ASSERT_TRUE(waitForWindowManager());
    FormsStyle::install();
    TipWindow w;
    ASSERT_TRUE(w.loadAndShow());
    ASSERT_TRUE(waitUntilManaged(*w.form));
    // 2370, 2400 twips from the screen's corner; 5415 x 3285 twips.
    const PixelRect expected{2370 / 15, 2400 / 15, 5415 / 15, 3285 / 15};
    EXPECT_TRUE(waitUntil([&] { return WindowState::clientArea(*w.form) == expected; }))
        << WindowState::clientArea(*w.form).x << "," << WindowState::clientArea(*w.form).y << " "
        << WindowState::clientArea(*w.form).width << "x" << WindowState::clientArea(*w.form).height;
    const auto state = netWmState(*w.form);
    EXPECT_EQ(std::count(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR"), 0);
}

} // namespace
