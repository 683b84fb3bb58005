// What the X server holds for the browser window: its place, caption and taskbar state. Runs on
// the bare server and, as tst_x11window_wm, under a window manager that frames the window.
#include "BrowserWindow.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) would rename gtest's own names.
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The same cases, named apart when they run under the window manager.
#ifndef X11_SUITE
#define X11_SUITE x11window
#endif

namespace {

Display *xDisplay()
{
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

Window xWindow(Gtk::Window &window)
{
    return gdk_x11_window_get_xid(window.get_window()->gobj());
}

Atom atom(const char *name)
{
    return XInternAtom(xDisplay(), name, False);
}

// The property as bytes, or nothing when the window does not have it.
std::optional<std::string> textProperty(Gtk::Window &window, const char *name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(xDisplay(), xWindow(window), atom(name), 0, 4096, False, type,
                           &actualType, &format, &count, &after, &data) != Success)
        return std::nullopt;
    std::optional<std::string> result;
    if (actualType == type && format == 8)
        result = std::string(reinterpret_cast<const char *>(data), count);
    if (data)
        XFree(data);
    return result;
}

std::vector<Atom> atomsProperty(Gtk::Window &window, const char *name)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<Atom> result;
    if (XGetWindowProperty(xDisplay(), xWindow(window), atom(name), 0, 64, False, XA_ATOM,
                           &actualType, &format, &count, &after, &data) == Success &&
        actualType == XA_ATOM && format == 32) {
        const auto *atoms = reinterpret_cast<const unsigned long *>(data);
        result.assign(atoms, atoms + count);
    }
    if (data)
        XFree(data);
    return result;
}

bool captionIs(BrowserWindow &w, const std::string &caption)
{
    return textProperty(*w.form, "WM_NAME", XA_STRING) == caption &&
           textProperty(*w.form, "_NET_WM_NAME", atom("UTF8_STRING")) == caption;
}

} // namespace

TEST(X11_SUITE, NoTaskbarButton)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    const std::vector<Atom> state = atomsProperty(*w.form, "_NET_WM_STATE");
    EXPECT_NE(std::find(state.begin(), state.end(), atom("_NET_WM_STATE_SKIP_TASKBAR")),
              state.end());
}

TEST(X11_SUITE, CaptionIsEmptyAfterLoadNotTheProgramName)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    XSync(xDisplay(), False);
    EXPECT_EQ(textProperty(*w.form, "WM_NAME", XA_STRING), std::string());
    EXPECT_EQ(textProperty(*w.form, "_NET_WM_NAME", atom("UTF8_STRING")), std::string());
}

TEST(X11_SUITE, CaptionChangesAreWrittenThrough)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.locationName = "Ciao";
    w.browser.downloadComplete();
    EXPECT_TRUE(
        trelvane::test::waitUntil([&] { return captionIs(w, "Ciao"); }, std::chrono::seconds(5)));
    w.browser.locationName = "Città <b>è</b> & più";
    w.browser.downloadComplete();
    EXPECT_TRUE(trelvane::test::waitUntil(
        [&] {
            return textProperty(*w.form, "_NET_WM_NAME", atom("UTF8_STRING")) ==
                   "Città <b>è</b> & più";
        },
        std::chrono::seconds(5)));
    w.browser.busy = true;
    w.press("Refresh");
    EXPECT_TRUE(trelvane::test::waitUntil([&] { return captionIs(w, "Elaborazione in corso..."); },
                                          std::chrono::seconds(5)));
    w.browser.locationName.clear();
    w.browser.busy = false;
    EXPECT_TRUE(
        trelvane::test::waitUntil([&] { return captionIs(w, ""); }, std::chrono::seconds(5)));
}

TEST(X11_SUITE, ClientAreaAtTheStoredPlace)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // 3060, 3345, 6540 and 5130 twips at 15 twips a pixel. Under a window manager the frame
    // arrives some time after the map.
    int x = 0;
    int y = 0;
    EXPECT_TRUE(trelvane::test::waitUntil(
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
