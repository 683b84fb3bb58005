// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The about window under a window manager.
#include "AboutWindow.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

using namespace trelvane;
using namespace trelvane::test;

namespace {

TEST(frmAboutUnderWindowManager, CentredOverTheOwnersClientArea)
{
    ASSERT_TRUE(waitForWindowManager());
    AboutWindow w;
    ASSERT_TRUE(showAndWait(w.owner));
    ASSERT_TRUE(waitUntilManaged(w.owner));
    const PixelRect owner{300, 200, 600, 500};
    ASSERT_TRUE(waitUntil([&] { return WindowState::clientArea(w.owner) == owner; }))
        << WindowState::clientArea(w.owner);
    w.make();
    ASSERT_TRUE(w.form->Load());
    ASSERT_TRUE(showAndWait(*w.form));
    ASSERT_TRUE(waitUntilManaged(*w.form));
    // 377 x 242 centred over 600 x 500 at 300, 200.
    const PixelRect expected{300 + (600 - 377) / 2, 200 + (500 - 242) / 2, 377, 242};
    EXPECT_TRUE(waitUntil([&] { return WindowState::clientArea(*w.form) == expected; }))
        << WindowState::clientArea(*w.form);
    EXPECT_TRUE(hasAtom(*w.form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

} // namespace
