// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Under a window manager, which puts a frame around each window and may place it itself.
#include "FormsTesting.h"

#include "forms/FocusReturn.h"
#include "forms/WindowState.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/dialog.h>

#include <chrono>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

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

// A window of the program's own with two controls and no taskbar button, as the browser window.
struct OwnerWindow : Gtk::Window {
    Gtk::Box box{Gtk::ORIENTATION_VERTICAL, 0};
    Gtk::Button first{"Primo"};
    Gtk::Button second{"Secondo"};

    OwnerWindow()
    {
        set_skip_taskbar_hint(true);
        box.pack_start(first);
        box.pack_start(second);
        add(box);
        show_all_children();
    }
};

bool hasTheKeyboard(Gtk::Window &window)
{
    return waitUntil([&] { return window.is_active(); }, 10s);
}

// The window manager, too, names the window the one with the keyboard: until it does, it may
// still hand the keyboard on as from the window before.
bool activeForTheWindowManager(Gtk::Window &window)
{
    return waitUntil(
        [&] {
            const std::vector<unsigned long> active =
                property32(DefaultRootWindow(xDisplay()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
            return !active.empty() && active[0] == xWindow(window);
        },
        10s);
}

TEST(FocusReturnUnderWindowManager, AWindowThatClosesWithTheKeyboardHandsItBackWhereItWas)
{
    ASSERT_TRUE(waitForWindowManager());
    OwnerWindow owner;
    ASSERT_TRUE(showAndWait(owner));
    FocusReturn::giveKeyboardTo(owner);
    ASSERT_TRUE(hasTheKeyboard(owner));
    owner.second.grab_focus();
    // Not transient for it, with its own taskbar button, as the tip window.
    Gtk::Window tip;
    tip.set_default_size(200, 100);
    FocusReturn::attach(tip, &owner);
    ASSERT_TRUE(showAndWait(tip));
    ASSERT_TRUE(hasTheKeyboard(tip));
    tip.hide();
    EXPECT_TRUE(hasTheKeyboard(owner));
    EXPECT_EQ(owner.get_focus(), &owner.second);
}

TEST(FocusReturnUnderWindowManager, ADialogOfGtksOwnOverTheOwnerHandsTheKeyboardBack)
{
    ASSERT_TRUE(waitForWindowManager());
    OwnerWindow owner;
    FocusReturn::handBackFromDialogsOver(owner);
    ASSERT_TRUE(showAndWait(owner));
    FocusReturn::giveKeyboardTo(owner);
    ASSERT_TRUE(hasTheKeyboard(owner));
    owner.second.grab_focus();
    // Transient for it and attached to nothing, as GTK's print dialog.
    Gtk::Dialog dialog;
    dialog.set_default_size(200, 100);
    dialog.set_transient_for(owner);
    ASSERT_TRUE(showAndWait(dialog));
    ASSERT_TRUE(hasTheKeyboard(dialog));
    dialog.hide();
    EXPECT_TRUE(hasTheKeyboard(owner));
    EXPECT_EQ(owner.get_focus(), &owner.second);
}

TEST(FocusReturnUnderWindowManager, AWindowThatClosesWithoutTheKeyboardTakesItFromNobody)
{
    ASSERT_TRUE(waitForWindowManager());
    OwnerWindow owner;
    ASSERT_TRUE(showAndWait(owner));
    Gtk::Window question;
    question.set_default_size(200, 100);
    question.set_transient_for(owner);
    FocusReturn::attach(question, &owner);
    ASSERT_TRUE(showAndWait(question));
    ASSERT_TRUE(hasTheKeyboard(question));
    // The person turns to another window; the question closes behind it (its page went away).
    Gtk::Window other;
    other.set_default_size(200, 100);
    ASSERT_TRUE(showAndWait(other));
    FocusReturn::giveKeyboardTo(other);
    ASSERT_TRUE(hasTheKeyboard(other));
    ASSERT_TRUE(activeForTheWindowManager(other));
    question.hide();
    EXPECT_FALSE(waitUntil([&] { return owner.is_active() || !other.is_active(); }, 500ms));
}

TEST(FocusReturnUnderWindowManager, AnOwnerThatLostItsFocusedControlGetsItsFirstOne)
{
    ASSERT_TRUE(waitForWindowManager());
    OwnerWindow owner;
    ASSERT_TRUE(showAndWait(owner));
    Gtk::Window tip;
    tip.set_default_size(200, 100);
    FocusReturn::attach(tip, &owner);
    ASSERT_TRUE(showAndWait(tip));
    ASSERT_TRUE(hasTheKeyboard(tip));
    owner.unset_focus();
    tip.hide();
    EXPECT_TRUE(hasTheKeyboard(owner));
    EXPECT_EQ(owner.get_focus(), &owner.first);
}

TEST(FocusReturnUnderWindowManager, AnOwnerThatWentAwayIsForgotten)
{
    ASSERT_TRUE(waitForWindowManager());
    Gtk::Window tip;
    tip.set_default_size(200, 100);
    {
        OwnerWindow owner;
        ASSERT_TRUE(showAndWait(owner));
        FocusReturn::attach(tip, &owner);
    }
    ASSERT_TRUE(showAndWait(tip));
    ASSERT_TRUE(hasTheKeyboard(tip));
    tip.hide();
    drainEvents();
}

} // namespace
