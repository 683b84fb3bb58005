// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the X server holds for the browser window: its place, caption and taskbar state. Runs on
// the bare server and, as tst_x11window_wm, under a window manager that frames the window.
#include "BrowserWindow.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) would rename gtest's own names.
#include "X11Properties.h"

#include <chrono>
#include <string>

// The same cases, named apart when they run under the window manager.
#ifndef X11_SUITE
#define X11_SUITE x11window
#endif

using namespace trelvane::test;

TEST(X11_SUITE, NoTaskbarButton)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(hasAtom(*w.form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST(X11_SUITE, CaptionIsEmptyAfterLoadNotTheProgramName)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    XSync(xDisplay(), False);
    EXPECT_EQ(textProperty(*w.form, "WM_NAME", "STRING"), std::string());
    EXPECT_EQ(textProperty(*w.form, "_NET_WM_NAME", "UTF8_STRING"), std::string());
}

TEST(X11_SUITE, CaptionChangesAreWrittenThrough)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.locationName = "Ciao";
    w.browser.downloadComplete();
    EXPECT_TRUE(waitUntil([&] { return captionIs(*w.form, "Ciao"); }, std::chrono::seconds(5)));
    w.browser.locationName = "Città <b>è</b> & più";
    w.browser.downloadComplete();
    EXPECT_TRUE(waitUntil(
        [&] {
            return textProperty(*w.form, "_NET_WM_NAME", "UTF8_STRING") == "Città <b>è</b> & più";
        },
        std::chrono::seconds(5)));
    w.browser.busy = true;
    w.press("Refresh");
    EXPECT_TRUE(waitUntil([&] { return captionIs(*w.form, "Elaborazione in corso..."); },
                          std::chrono::seconds(5)));
    w.browser.locationName.clear();
    w.browser.busy = false;
    EXPECT_TRUE(waitUntil([&] { return captionIs(*w.form, ""); }, std::chrono::seconds(5)));
}

TEST(X11_SUITE, ClientAreaAtTheStoredPlace)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // 3060, 3345, 6540 and 5130 twips at 15 twips a pixel. Under a window manager the frame
    // arrives some time after the map.
    int x = 0;
    int y = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            Window child = None;
            XTranslateCoordinates(xDisplay(), xWindow(*w.form), DefaultRootWindow(xDisplay()), 0, 0,
                                  &x, &y, &child);
            return x == 204 && y == 223;
        },
        std::chrono::seconds(5)))
        << x << "," << y;
    XWindowAttributes attributes{};
    XGetWindowAttributes(xDisplay(), xWindow(*w.form), &attributes);
    EXPECT_EQ(attributes.width, 436);
    EXPECT_EQ(attributes.height, 342);
    EXPECT_EQ(w.clientWidth(), 436);
    EXPECT_EQ(w.clientHeight(), 342);
}
