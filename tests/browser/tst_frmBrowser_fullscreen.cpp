// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Full screen on the display with a window manager: F11 over a fake web control, and a page's
// own full screen with the real engine (its sandbox on), left with Esc.
#include "BrowserWindow.h"
#include "BrowserWindowOnEngine.h"
#include "EngineTestSupport.h"
#include "KeyInput.h"
#include "RecordingReporter.h"
#include "TestHttpServer.h"
#include "WaitUntil.h"

#include "browser/frmBrowser.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <chrono>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using trelvane::test::evaluate;
using trelvane::test::waitUntil;

namespace {

// Checks that the window's own isFullScreen() and the state GDK reports follow F11 and a page's
// request for full screen. The first test presses F11 in and out, once from the page and once from
// the address box, and waits after each press because the window manager applies the change later.
// The fixture then loads a page from the test's server through the address box of a window on the
// real engine. Its tests ask for full screen by script, leave it by key, and watch both the
// document and the window. A window not yet realized has no GDK window and counts as not full
// screen.
bool windowFullScreen(Gtk::Window &window)
{
    return window.get_window() && (window.get_window()->get_state() & Gdk::WINDOW_STATE_FULLSCREEN);
}

TEST(frmBrowserFullScreen, F11TogglesTheWindow)
{
    BrowserWindow w;
    w.form->Load();
    ASSERT_TRUE(waitUntil([&] { return w.form->get_mapped(); }));
    trelvane::test::giveFocus(*w.form);
    EXPECT_FALSE(w.form->isFullScreen());
    // The width before the first F11 is the one each round must come back to.
    const int width = w.form->get_allocated_width();
    for (const bool inBox : {false, true}) {
        if (inBox)
            w.entry().grab_focus();
        else
            w.browser.view().grab_focus();
        w.key(GDK_KEY_F11);
        ASSERT_TRUE(waitUntil([&] { return w.form->isFullScreen(); }, 5s)) << inBox;
        EXPECT_TRUE(windowFullScreen(*w.form));
        // The state can change before GTK has allocated the new size, so the width is awaited
        // separately.
        EXPECT_TRUE(waitUntil([&] { return w.form->get_allocated_width() == 1280; }, 5s));
        w.key(GDK_KEY_F11);
        ASSERT_TRUE(waitUntil([&] { return !w.form->isFullScreen(); }, 5s)) << inBox;
        EXPECT_FALSE(windowFullScreen(*w.form));
        EXPECT_TRUE(waitUntil([&] { return w.form->get_allocated_width() == width; }, 5s));
    }
    // F11 is the window's own affair: the control is asked nothing, and the box keeps its text.
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_EQ(w.box().get_entry_text(), "Combo1");
}

class PageFullScreen : public BrowserWindowOnEngine {
protected:
    void SetUp() override
    {
        BrowserWindowOnEngine::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be looked for here before the form is used.
        if (HasFatalFailure())
            return;
        server.addPage("/video.html", "<title>Video</title><div id='v'>video</div>");
        Gtk::Entry &entry = *form->cboAddress.get_entry();
        entry.grab_focus();
        entry.set_text(server.url("/video.html"));
        trelvane::test::pressKey(*form, GDK_KEY_Return);
        // The title alone could come while the window still follows the load; with the timer off
        // too, the load is over for the window.
        ASSERT_TRUE(waitUntil(
            [this] { return !form->timTimer.enabled() && form->get_title() == "Video"; }));
    }

    void focusPage() { browser().focusPage(); }
    std::string fullScreenElement()
    {
        // An empty string means that no element is full screen, so a script that gave no value
        // returns "?" and cannot pass for it.
        return evaluate(view(), "document.fullscreenElement ? document.fullscreenElement.id : ''")
            .value_or("?");
    }
    // A script from the test counts as the user's gesture.
    void requestFullScreen()
    {
        // The closing 1 makes the script's value a plain number instead of the promise that
        // requestFullscreen returns.
        evaluate(view(), "document.getElementById('v').requestFullscreen(); 1");
    }
};

TEST_F(PageFullScreen, MakesTheWindowFullScreenAndEscLeavesIt)
{
    requestFullScreen();
    ASSERT_TRUE(waitUntil([&] { return fullScreenElement() == "v"; }, 5s)) << fullScreenElement();
    EXPECT_TRUE(waitUntil([&] { return form->isFullScreen(); }, 5s));
    // Esc goes where the keyboard is, so the page must have it.
    focusPage();
    trelvane::test::pressKey(*form, GDK_KEY_Escape);
    EXPECT_TRUE(waitUntil([&] { return fullScreenElement().empty(); }, 5s)) << fullScreenElement();
    EXPECT_TRUE(waitUntil([&] { return !form->isFullScreen(); }, 5s));
    EXPECT_FALSE(form->timTimer.enabled());
    EXPECT_EQ(form->get_title(), "Video");
}

TEST_F(PageFullScreen, F11LeavesIt)
{
    requestFullScreen();
    ASSERT_TRUE(waitUntil([&] { return fullScreenElement() == "v"; }, 5s)) << fullScreenElement();
    // F11 sent before the window is full screen would enter full screen instead of leaving it.
    ASSERT_TRUE(waitUntil([&] { return form->isFullScreen(); }, 5s));
    trelvane::test::pressKey(*form, GDK_KEY_F11);
    EXPECT_TRUE(waitUntil([&] { return !form->isFullScreen(); }, 5s));
    EXPECT_TRUE(waitUntil([&] { return fullScreenElement().empty(); }, 5s)) << fullScreenElement();
}

} // namespace
