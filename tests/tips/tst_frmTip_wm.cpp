// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tip window under a window manager.
#include "TipWindow.h"

#include "forms/FormsStyle.h"
#include "forms/WindowState.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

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
        << WindowState::clientArea(*w.form);
    EXPECT_FALSE(hasAtom(*w.form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

} // namespace
