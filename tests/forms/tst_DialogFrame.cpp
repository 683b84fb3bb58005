// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/DialogFrame.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

using trelvane::DialogFrame;

namespace {

// Reads back the decorations GDK holds for a window, to check that closeOnly leaves the title but
// no minimize or maximize button, whether it is called before or after the window is realized.
Gdk::WMDecoration decorationsOf(Gtk::Window &window)
{
    Gdk::WMDecoration decorations{};
    EXPECT_TRUE(window.get_window()->get_decorations(decorations));
    return decorations;
}

// DECOR_ALL is included because, when it is set, GDK takes the other bits as decorations to
// remove, and reading them one by one would mislead.
const Gdk::WMDecoration WindowButtons = Gdk::DECOR_MINIMIZE | Gdk::DECOR_MAXIMIZE | Gdk::DECOR_ALL;

} // namespace

TEST(DialogFrame, OnlyCloseWhetherAppliedBeforeOrAfterTheWindowIsRealized)
{
    Gtk::Window before;
    DialogFrame::closeOnly(before);
    before.show();
    Gtk::Window after;
    after.show();
    DialogFrame::closeOnly(after);
    for (Gtk::Window *window : {&before, &after}) {
        const Gdk::WMDecoration decorations = decorationsOf(*window);
        EXPECT_FALSE(decorations & (WindowButtons | Gdk::DECOR_RESIZEH));
        EXPECT_TRUE(decorations & Gdk::DECOR_TITLE);
    }
}

TEST(DialogFrame, ResizableKeepsItsResizeHandles)
{
    Gtk::Window window;
    DialogFrame::closeOnly(window, true);
    window.show();
    const Gdk::WMDecoration decorations = decorationsOf(window);
    EXPECT_FALSE(decorations & WindowButtons);
    EXPECT_TRUE(decorations & Gdk::DECOR_RESIZEH);
}

TEST(DialogFrame, RealizedAgainKeepsTheFrame)
{
    Gtk::Window window;
    DialogFrame::closeOnly(window);
    window.show();
    window.hide();
    // Hiding keeps the GDK window; unrealizing destroys it, so the next show() makes a new one
    // that needs its decorations set again.
    gtk_widget_unrealize(GTK_WIDGET(window.gobj()));
    window.show();
    EXPECT_FALSE(decorationsOf(window) & WindowButtons);
}
