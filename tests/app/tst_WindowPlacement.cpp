// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where Trelvane's windows open under each window manager, on the real engine: the Download window
// beside the browser window, "Trova" clear of the match it shows, both within the screen and off
// the browser window's toolbar, and a short question wide enough for its title.
#include "EngineTestSupport.h"
#include "FindWidget.h"
#include "FormsTesting.h"
#include "KeyInput.h"
#include "PageDialogs.h"
#include "TestHttpServer.h"
#include "WaitUntil.h"

#include "app/Application.h"
#include "browser/frmBrowser.h"
#include "browser/frmFind.h"
#include "forms/WindowState.h"
#include "web/WebKitBrowser.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <pangomm/layout.h>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

// The test displays' screen.
const PixelRect Screen{0, 0, 1280, 1024};

bool overlap(const PixelRect &a, const PixelRect &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool inside(const PixelRect &r, const PixelRect &area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

// Where a widget is on the screen.
PixelRect onScreen(Gtk::Widget &widget)
{
    int x = 0;
    int y = 0;
    widget.get_window()->get_origin(x, y);
    if (!widget.get_has_window()) {
        x += widget.get_allocation().get_x();
        y += widget.get_allocation().get_y();
    }
    return {x, y, widget.get_allocated_width(), widget.get_allocated_height()};
}

// The frame as the window manager has it: the client area and _NET_FRAME_EXTENTS round it.
PixelRect frameOf(Gtk::Window &window)
{
    const std::vector<unsigned long> e = cardinalsProperty(window, "_NET_FRAME_EXTENTS");
    const PixelRect client = WindowState::clientArea(window);
    if (e.size() != 4)
        return client;
    return {client.x - int(e[0]), client.y - int(e[2]), client.width + int(e[0] + e[1]),
            client.height + int(e[2] + e[3])};
}

std::filesystem::path settingsFile()
{
    const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
    return config / "tst_WindowPlacement" / "tst_WindowPlacement.conf";
}

class WindowPlacement : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waitForWindowManager());
        std::filesystem::create_directories(settingsFile().parent_path());
        std::ofstream(settingsFile()) << "[Options]\nShow Tips at Startup=0\n";
        server.addPage("/file.bin",
                       TestHttpServer::Page{.body = std::string(2000, 'x'),
                                            .contentType = "application/octet-stream",
                                            .headers = {{"Content-Disposition",
                                                         "attachment; filename=\"file.bin\""}}});
        app = std::make_unique<Application>();
        app->start();
        ASSERT_TRUE(waitUntil([&] { return browser().get_mapped(); }));
        ASSERT_TRUE(waitUntilManaged(browser()));
    }

    frmBrowser &browser() { return app->browserWindow(); }
    WebKitWebView *view() { return dynamic_cast<WebKitBrowser &>(browser().brwWebBrowser).view(); }

    testing::AssertionResult shows(const std::string &title)
    {
        if (waitUntil([&] { return browser().get_title() == title; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the caption reads \"" << browser().get_title() << "\"";
    }

    // Shown, with its frame round it where it will stay.
    static testing::AssertionResult placed(Gtk::Window *window)
    {
        if (!window)
            return testing::AssertionFailure() << "no window";
        if (!waitUntilManaged(*window) ||
            !waitUntil([&] { return window->get_mapped() && window->get_window()->is_viewable(); }))
            return testing::AssertionFailure() << window->get_title() << " is not on the screen";
        return testing::AssertionSuccess();
    }

    // The toolbar and the address strip, which no window of Trelvane's may cover.
    PixelRect browserControls()
    {
        const PixelRect toolbar = onScreen(browser().tbToolBar);
        const PixelRect strip = onScreen(browser().picAddress);
        return {toolbar.x, toolbar.y, toolbar.width, strip.y + strip.height - toolbar.y};
    }

    // The page's own selection, the match the engine shows, on the screen.
    std::optional<PixelRect> selectionOnScreen()
    {
        const std::optional<std::string> rect = evaluate(
            view(), "(() => { const s = getSelection(); if (!s.rangeCount) return ''; "
                    "const r = s.getRangeAt(0).getBoundingClientRect(); "
                    "return [r.left, r.top, r.width, r.height].map(Math.round).join(' '); })()");
        std::istringstream numbers(rect.value_or(""));
        PixelRect r;
        if (!(numbers >> r.x >> r.y >> r.width >> r.height) || r.width == 0)
            return std::nullopt;
        const PixelRect page = onScreen(browser().brwWebBrowser.widget());
        r.x += page.x;
        r.y += page.y;
        return r;
    }

    TestHttpServer server;
    std::unique_ptr<Application> app;
};

TEST_F(WindowPlacement, TheDownloadWindowOpensBesideTheBrowserWindowWithinTheScreen)
{
    browser().brwWebBrowser.Navigate(server.url("/file.bin"));
    Gtk::Window *downloads = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (downloads = shownWindow("frmDownloads")); }));
    ASSERT_TRUE(placed(downloads));
    const PixelRect frame = frameOf(*downloads);
    EXPECT_TRUE(inside(frame, Screen)) << frame;
    EXPECT_FALSE(frame.x == 0 && frame.y == 0) << frame;
    // Beside it: the browser window shows whole.
    EXPECT_FALSE(overlap(frame, frameOf(browser()))) << frame << " over " << frameOf(browser());
}

TEST_F(WindowPlacement, WithNoRoomBesideTheDownloadWindowLeavesTheToolbarInView)
{
    // The browser window as large as the screen.
    browser().move(0, 0);
    browser().resize(Screen.width - 40, Screen.height - 80);
    ASSERT_TRUE(
        waitUntil([&] { return WindowState::clientArea(browser()).width == Screen.width - 40; }));
    browser().brwWebBrowser.Navigate(server.url("/file.bin"));
    Gtk::Window *downloads = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (downloads = shownWindow("frmDownloads")); }));
    ASSERT_TRUE(placed(downloads));
    const PixelRect frame = frameOf(*downloads);
    EXPECT_TRUE(inside(frame, Screen)) << frame;
    EXPECT_FALSE(overlap(frame, browserControls())) << frame << " over " << browserControls();
}

TEST_F(WindowPlacement, TrovaLeavesTheMatchItShowsAndTheToolbarInView)
{
    // Matches where a find window opens: against the page's top right corner, and in the middle
    // of the page; the last far below, which the engine scrolls into view.
    server.addPage("/testo.html", "<!DOCTYPE html><title>Testo</title><body style='margin:0'>"
                                  "<p style='text-align:right;margin:4px'>trovami</p>"
                                  "<p style='text-align:center;margin:80px 0 0'>trovami</p>"
                                  "<div style='height:3000px'></div><p>trovami qui</p></body>");
    browser().brwWebBrowser.Navigate(server.url("/testo.html"));
    ASSERT_TRUE(shows("Testo"));
    giveFocus(browser());
    pressKeyAndDrain(browser(), GDK_KEY_f, GDK_CONTROL_MASK);
    frmFind *find = browser().findWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(placed(find));
    EXPECT_TRUE(inside(frameOf(*find), Screen)) << frameOf(*find);
    EXPECT_FALSE(overlap(frameOf(*find), browserControls())) << frameOf(*find);

    find->txtFind.set_text("trovami");
    const struct {
        std::function<void()> step;
        const char *result;
    } steps[] = {
        {[&] { find->txtFind.activate(); }, "1 di 3"}, {[&] { find->findNext(); }, "2 di 3"},
        {[&] { find->findNext(); }, "3 di 3"},         {[&] { find->findNext(); }, "1 di 3"},
        {[&] { find->findPrevious(); }, "3 di 3"},
    };
    for (const auto &[step, result] : steps) {
        step();
        ASSERT_TRUE(waitUntil([&] { return find->lblResult.get_text() == result; }))
            << find->lblResult.get_text();
        std::optional<PixelRect> match;
        ASSERT_TRUE(waitUntil([&] { return (match = selectionOnScreen()).has_value(); }));
        // Trova moves off the match once it knows where the match is.
        EXPECT_TRUE(waitUntil([&] { return !overlap(frameOf(*find), *match); }, 5s))
            << result << ": " << frameOf(*find) << " over the match at " << *match;
        EXPECT_TRUE(inside(frameOf(*find), Screen)) << frameOf(*find);
        EXPECT_FALSE(overlap(frameOf(*find), browserControls())) << frameOf(*find);
    }
}

TEST_F(WindowPlacement, AShortAlertIsWideEnoughForItsTitle)
{
    server.addPage("/avviso.html",
                   "<!DOCTYPE html><title>Avviso</title><script>alert('Sì');</script>");
    browser().brwWebBrowser.Navigate(server.url("/avviso.html"));
    Gtk::Dialog *alert = waitForDialog("ScriptMessageDialog");
    ASSERT_TRUE(placed(alert));
    ASSERT_EQ(alert->get_title(), "127.0.0.1");
    // The title in the larger of the two window managers' title fonts, xfwm4's, beside room
    // for the frame's buttons (close, menu and such) and its margins.
    const Glib::RefPtr<Pango::Layout> layout = alert->create_pango_layout(alert->get_title());
    layout->set_font_description(Pango::FontDescription("Sans Bold 9"));
    int titleWidth = 0;
    int titleHeight = 0;
    layout->get_pixel_size(titleWidth, titleHeight);
    EXPECT_GE(frameOf(*alert).width, titleWidth + 100)
        << "the title needs " << titleWidth << " pixels beside the frame's buttons";
    EXPECT_LE(frameOf(*alert).width, Screen.width / 2);
}

} // namespace
