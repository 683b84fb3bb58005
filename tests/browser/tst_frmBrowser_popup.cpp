// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Picks from the address box's opened list. The list's popup grabs the pointer and the keyboard
// on the X server, which a popup of another test on the same server would refuse it: these tests
// run alone.
#include "BrowserWindow.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using trelvane::test::waitUntil;
using Strings = std::vector<std::string>;

namespace {

// Opens the box's list with Alt+Down, as the user does, so that the popup has the key for its
// trigger event, then picks the entry at the index as a click on it does.
testing::AssertionResult pickFromList(BrowserWindow &w, int index)
{
    w.entry().grab_focus();
    w.key(GDK_KEY_Down, GDK_MOD1_MASK);
    if (!waitUntil([&] { return w.box().property_popup_shown().get_value(); }, 5s))
        return testing::AssertionFailure() << "the list did not open";
    GtkWidget *menu = gtk_accessible_get_widget(
        GTK_ACCESSIBLE(gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(w.box().gobj()))));
    GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget *item = GTK_WIDGET(g_list_nth_data(items, guint(index)));
    g_list_free(items);
    if (!item)
        return testing::AssertionFailure() << "no entry " << index << " in the list";
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), item, TRUE);
    if (w.box().property_popup_shown().get_value())
        return testing::AssertionFailure() << "the list did not close";
    return testing::AssertionSuccess();
}

} // namespace

TEST(frmBrowser, PickFromTheListNavigatesToTheEntry)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.addEntries({"http://a/", "http://b/"});
    w.box().set_active(0);
    EXPECT_TRUE(w.browser.calls.empty()); // a selection by the program alone is no pick
    ASSERT_TRUE(pickFromList(w, 1));
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:http://b/"});
    EXPECT_EQ(w.browser.timerAtCall, std::vector<bool>{true});
    EXPECT_TRUE(w.timer().enabled());
    EXPECT_TRUE(w.browser.view().is_focus());
    // The same box, with the popup closed again, does not take arrows for picks.
    w.entry().grab_focus();
    w.key(GDK_KEY_Up);
    EXPECT_EQ(w.browser.calls.size(), 1u);
}

TEST(frmBrowser, OpeningAndClosingTheListIsNoPick)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.addEntries({"http://a/", "http://b/"});
    w.entry().grab_focus();
    w.key(GDK_KEY_Down, GDK_MOD1_MASK);
    ASSERT_TRUE(waitUntil([&] { return w.box().property_popup_shown().get_value(); }, 5s));
    w.box().popdown();
    ASSERT_FALSE(w.box().property_popup_shown().get_value());
    // What the window does once the list has closed runs on an idle turn: this one comes after
    // it, however long a slow machine's redraws hold idle turns back.
    bool idled = false;
    Glib::signal_idle().connect_once([&idled] { idled = true; });
    ASSERT_TRUE(waitUntil([&] { return idled; }, 5s));
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_FALSE(w.timer().enabled());
    // Nor is an arrow in the box right after the list closed.
    w.key(GDK_KEY_Down);
    BrowserWindow::runFor(30ms);
    EXPECT_TRUE(w.browser.calls.empty());
}

TEST(frmBrowser, NavigateFailureFromPickIsReported)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.addEntries({"http://a/"});
    w.browser.failing = {"Navigate"};
    ASSERT_TRUE(pickFromList(w, 0));
    EXPECT_EQ(w.reporter.reports, Strings{"Navigate failed"});
    EXPECT_TRUE(w.form->get_visible());
}

TEST(frmBrowser, AddressHistorySelectionDoesNotNavigate)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.completeLoad("http://a/", "A");
    // The selection made while the list was updated raised a click that did nothing.
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_FALSE(w.timer().enabled());
    // And navigation works again afterwards, also when the update failed half-way.
    w.browser.failing = {"LocationURL"};
    w.browser.completeLoad("http://b/", "B");
    EXPECT_EQ(w.reporter.reports, Strings{"LocationURL failed"});
    w.browser.failing.clear();
    w.typeAndEnter("c.example");
    EXPECT_EQ(w.browser.navigations(), Strings{"Navigate:c.example"});
    EXPECT_TRUE(pickFromList(w, 0));
    EXPECT_EQ(w.browser.navigations(), (Strings{"Navigate:c.example", "Navigate:http://a/"}));
}

TEST(frmBrowser, ALongListScrollsWithinABoundedHeight)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    for (int n = 0; n < 80; ++n)
        w.browser.completeLoad("http://p" + std::to_string(n) + ".example/", "P");
    ASSERT_EQ(w.entries().size(), 80u);
    w.entry().grab_focus();
    w.key(GDK_KEY_Down, GDK_MOD1_MASK);
    ASSERT_TRUE(waitUntil([&] { return w.box().property_popup_shown().get_value(); }, 5s));
    GtkWidget *menu = gtk_accessible_get_widget(
        GTK_ACCESSIBLE(gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(w.box().gobj()))));
    GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
    int row = 0;
    gtk_widget_get_preferred_height(GTK_WIDGET(items->data), nullptr, &row);
    g_list_free(items);
    ASSERT_GT(row, 0);
    const int bound = row * trelvane::frmBrowser::AddressListRows + 16;
    ASSERT_LT(bound, 80 * row);
    GtkWidget *popup = gtk_widget_get_toplevel(menu);
    // On screen, the list's window holds the number of rows it may show, and the menu
    // within it scrolls.
    EXPECT_TRUE(waitUntil(
        [&] {
            int width = 0;
            int height = 0;
            gdk_window_get_geometry(gtk_widget_get_window(popup), nullptr, nullptr, &width,
                                    &height);
            return height > 0 && height <= bound && gtk_widget_get_allocated_height(menu) <= bound;
        },
        5s));
    w.box().popdown();
    EXPECT_TRUE(w.browser.calls.empty());
}
