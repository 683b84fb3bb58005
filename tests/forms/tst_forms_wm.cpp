// Under a window manager, which puts a frame around each window and may place it itself.
#include "FormsTesting.h"

#include "forms/WindowState.h"

#include <gtest/gtest.h>

using namespace trelvane;
using namespace trelvane::test;

namespace {

TEST(WindowStateUnderWindowManager, ClientAreaAtItsPlace)
{
    ASSERT_TRUE(waitForWindowManager());
    Gtk::Window window;
    WindowState::placeClientArea(window, {1500, 1200, 6000, 4500});
    ASSERT_TRUE(showAndWait(window));
    const PixelRect expected{100, 80, 400, 300};
    EXPECT_TRUE(waitUntil([&] { return WindowState::clientArea(window) == expected; }))
        << WindowState::clientArea(window).x << "," << WindowState::clientArea(window).y;
}

TEST(WindowStateUnderWindowManager, CentredOverTheOwnersClientArea)
{
    ASSERT_TRUE(waitForWindowManager());
    const struct {
        TwipsRect owner;
        int width, height;
    } cases[] = {
        {{1500, 1200, 9600, 7200}, 300, 200},
        {{4515, 3015, 7005, 6000}, 377, 242}, // odd differences round down
    };
    for (const auto &c : cases) {
        Gtk::Window owner;
        WindowState::placeClientArea(owner, c.owner);
        ASSERT_TRUE(showAndWait(owner));
        const PixelRect ownerPlace = c.owner.toPixels();
        ASSERT_TRUE(waitUntilManaged(owner));
        ASSERT_TRUE(waitUntil([&] { return WindowState::clientArea(owner) == ownerPlace; }));
        Gtk::Window window;
        window.set_default_size(c.width, c.height);
        window.set_resizable(false);
        window.set_size_request(c.width, c.height);
        window.set_transient_for(owner);
        WindowState::centreOver(window, owner);
        ASSERT_TRUE(showAndWait(window));
        const PixelRect expected{ownerPlace.x + (ownerPlace.width - c.width) / 2,
                                 ownerPlace.y + (ownerPlace.height - c.height) / 2, c.width,
                                 c.height};
        EXPECT_TRUE(waitUntil([&] { return WindowState::clientArea(window) == expected; }))
            << WindowState::clientArea(window).x << "," << WindowState::clientArea(window).y
            << " expected " << expected.x << "," << expected.y;
    }
}

} // namespace
