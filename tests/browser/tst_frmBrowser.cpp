// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window over a fake web control: layout, start-up, navigation from the address box
// and the toolbar, the busy caption and the address history. Keys are delivered in-process.
#include "BrowserWindow.h"
#include "ConnectionSign.h"
#include "ScrollInput.h"

#include "failure/MessageBox.h"
#include "failure/MessageBoxReporter.h"
#include "forms/Twips.h"

#include <glibmm/markup.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using trelvane::frmBrowser;
using trelvane::TwipsRect;
using trelvane::test::scrollOver;
using trelvane::test::waitUntil;
using Strings = std::vector<std::string>;

namespace trelvane {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// TwipsRect. Without it a failed comparison would print the bytes of the struct.
void PrintTo(const TwipsRect &r, std::ostream *os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
} // namespace trelvane

namespace {

constexpr GdkModifierType NoModifier = GdkModifierType(0);

// The box is measured inside the address strip and the web view inside the client area, so the two
// rectangles have different origins. Both are in twips.
TwipsRect boxGeometry(const BrowserWindow &w)
{
    return w.form->picAddress.geometry(w.form->cboAddress);
}
TwipsRect browserGeometry(BrowserWindow &w)
{
    return w.form->client.geometry(w.browser.view());
}

// Searches depth first and stores the match through found, a pointer to the caller's pointer.
// gtk_container_forall also visits internal children, which gtk_container_foreach would pass over,
// and a combo box's arrow is one of them.
void findToggleButton(GtkWidget *widget, gpointer found)
{
    if (GTK_IS_TOGGLE_BUTTON(widget))
        *static_cast<GtkWidget **>(found) = widget;
    else if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), findToggleButton, found);
}

// Null when the box has no toggle button, so callers check the result before sending events to it.
GtkWidget *arrowButton(Gtk::ComboBox &box)
{
    GtkWidget *found = nullptr;
    gtk_container_forall(GTK_CONTAINER(box.gobj()), findToggleButton, &found);
    return found;
}

} // namespace

// --- Layout and start-up -------------------------------------------------------------------

TEST(frmBrowser, StoredLayoutAfterLoad)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The stored client area is 436 by 342 pixels, or 6540 by 5130 twips. The box and the view
    // take 6540 - 100 = 6440 in width, and the view 5130 - 1315 = 3815 in height.
    EXPECT_EQ(boxGeometry(w), (TwipsRect{50, 330, 6440, 315}));
    EXPECT_EQ(browserGeometry(w), (TwipsRect{50, 1215, 6440, 3815}));
    // With no starting address the box keeps its stored text, while the list stays empty and
    // nothing is navigated to.
    EXPECT_EQ(w.box().get_entry_text(), "Combo1");
    EXPECT_TRUE(w.entries().empty());
    EXPECT_FALSE(w.timer().enabled());
    EXPECT_EQ(w.timer().interval(), 5u);
    EXPECT_EQ(w.caption(), "");
    EXPECT_TRUE(w.browser.calls.empty());
    // The caption keeps the ampersand as stored. The text on screen drops it, and the letter after
    // it becomes the access key, in lower case as a key value.
    EXPECT_EQ(w.form->lblAddress.caption(), "&Indirizzo:");
    EXPECT_EQ(w.form->lblAddress.get_text(), "Indirizzo:");
    EXPECT_EQ(w.form->lblAddress.get_mnemonic_keyval(), guint(GDK_KEY_i));
    EXPECT_EQ(w.form->picAddress.geometry(w.form->lblAddress), (TwipsRect{45, 60, 3075, 255}));
    EXPECT_EQ(w.form->client.geometry(w.form->tbToolBar), (TwipsRect{0, 0, 6540, 540}));
    EXPECT_EQ(w.form->client.geometry(w.form->picAddress), (TwipsRect{0, 540, 6540, 675}));
    EXPECT_TRUE(w.form->get_resizable());
    EXPECT_TRUE(w.reporter.reports.empty());
}

TEST(frmBrowser, ControlsSitInsideTheirStrips)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // 540 twips of toolbar, then the 675-twip address strip: 36 and 45 pixels.
    EXPECT_LE(w.form->tbToolBar.get_allocated_height(), 36);
    // Form_Load moved the box 2 pixels down, which the next layout shows.
    EXPECT_TRUE(waitUntil([&] {
        // Allocations are compared by difference, which gives the box's place inside the strip:
        // 330 twips at 15 a pixel are 22 pixels.
        return w.box().get_allocation().get_y() - w.form->picAddress.get_allocation().get_y() == 22;
    }));
    const Gtk::Allocation box = w.box().get_allocation();
    const Gtk::Allocation strip = w.form->picAddress.get_allocation();
    // The bottom edge counts, not just the height: starting at 22, a box taller than 23 pixels
    // would run over the 45-pixel strip.
    EXPECT_LE(box.get_y() - strip.get_y() + box.get_height(), 45);
    EXPECT_LE(w.form->picAddress.get_allocated_height(), 45);
    // 36 pixels of toolbar and 45 of address strip, the same as 1215 twips / 15.
    EXPECT_EQ(w.browser.view().get_allocation().get_y(), 81);
}

// The client size is in pixels and the two expected rectangles are in twips.
struct ClientLayout {
    int width;
    int height;
    TwipsRect box;
    TwipsRect browser;
};

void PrintTo(const ClientLayout &c, std::ostream *os)
{
    *os << c.width << "x" << c.height;
}

class LayoutFollowsClientArea : public testing::TestWithParam<ClientLayout> {};

TEST_P(LayoutFollowsClientArea, BoxAndBrowserSizedToTheClient)
{
    const ClientLayout &c = GetParam();
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // At 7 x 88 the client is 105 by 1320 twips, which leaves 105 - 100 = 5 and 1320 - 1315 = 5.
    // At 6 pixels wide it is 90, and 90 - 100 is cut to 0. The two axes are cut apart: 300 x 80
    // has a view of no height but 4400 wide.
    ASSERT_TRUE(w.resize(c.width, c.height));
    EXPECT_EQ(boxGeometry(w), c.box);
    EXPECT_EQ(browserGeometry(w), c.browser);
    EXPECT_EQ(w.form->client.geometry(w.form->tbToolBar).width, float(c.width * 15));
    EXPECT_EQ(w.form->client.geometry(w.form->picAddress).width, float(c.width * 15));
    EXPECT_TRUE(w.reporter.reports.empty());
}

// 15 twips a pixel; below 100 x 1315 twips the sizes stop at zero.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutFollowsClientArea,
    testing::Values(ClientLayout{436, 342, {50, 330, 6440, 315}, {50, 1215, 6440, 3815}},
                    ClientLayout{1200, 800, {50, 330, 17900, 315}, {50, 1215, 17900, 10685}},
                    ClientLayout{7, 88, {50, 330, 5, 315}, {50, 1215, 5, 5}},
                    ClientLayout{6, 400, {50, 330, 0, 315}, {50, 1215, 0, 4685}},
                    ClientLayout{300, 80, {50, 330, 4400, 315}, {50, 1215, 4400, 0}},
                    ClientLayout{1, 1, {50, 330, 0, 315}, {50, 1215, 0, 0}}),
    [](const auto &info) {
        // Gives names such as 436x342; test names may hold only letters, digits and underscores.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST(frmBrowser, ResizingBackGivesTheSameLayout)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(w.resize(500, 400));
    const TwipsRect box = boxGeometry(w);
    const TwipsRect browser = browserGeometry(w);
    // Passing through a smaller size shows whether the layout follows from the current size alone.
    // Sizes adjusted step by step from the previous ones could drift on the way back.
    ASSERT_TRUE(w.resize(300, 200));
    ASSERT_TRUE(w.resize(500, 400));
    EXPECT_EQ(boxGeometry(w), box);
    EXPECT_EQ(browserGeometry(w), browser);
    EXPECT_EQ(box, (TwipsRect{50, 330, 7400, 315}));
}

TEST(frmBrowser, ToolbarButtons)
{
    BrowserWindow w;
    Strings keys;
    Strings tips;
    // Checked first, since the loop below asks for items by position. The window is not loaded
    // here: the buttons are there once it is built.
    ASSERT_EQ(w.form->tbToolBar.get_n_items(), 6);
    int index = 0;
    for (trelvane::ToolbarButton *button : w.form->tbToolBar.buttons()) {
        EXPECT_EQ(w.form->tbToolBar.get_nth_item(index++), button);
        keys.push_back(button->key());
        // The tip shows over the button that the pointer is on.
        tips.push_back(button->get_child()->get_tooltip_text());
        const Glib::RefPtr<const Gdk::Pixbuf> image = button->image();
        // Asserted because the lines below read through the pointer.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->get_width(), 24);
        EXPECT_EQ(image->get_height(), 24);
        // Without an alpha channel a pixel would take 3 bytes, and the step of 4 below would read
        // the wrong ones.
        ASSERT_TRUE(image->get_has_alpha());
        // The light-grey mask colour is drawn transparent; the picture itself is opaque.
        int opaque = 0;
        const guint8 *pixels = image->get_pixels();
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Rows are addressed through the rowstride, which may be more than 24 * 4 bytes
                // because of padding.
                const guint8 *p = pixels + y * image->get_rowstride() + x * 4;
                if (p[0] == 192 && p[1] == 192 && p[2] == 192)
                    EXPECT_EQ(p[3], 0) << button->key() << " at " << x << "," << y;
                else if (p[3] == 255)
                    ++opaque;
            }
        }
        // An image that came out wholly transparent would pass the mask check above, so at least
        // one opaque pixel is asked for.
        EXPECT_GT(opaque, 0) << button->key();
    }
    EXPECT_EQ(keys, (Strings{"Back", "Forward", "Stop", "Refresh", "Home", "Search"}));
    EXPECT_EQ(tips, (Strings{"Indietro", "Avanti", "Interrompi", "Aggiorna", "Home", "Cerca"}));
    EXPECT_EQ(w.form->tbToolBar.get_toolbar_style(), Gtk::TOOLBAR_ICONS);
}

class StartingAddress : public testing::TestWithParam<std::string> {};

// Blanks and an address with a space in it are among the values: the window hands them over and
// lists them without trimming or correcting anything.
TEST_P(StartingAddress, IsNavigatedUnchanged)
{
    const std::string address = GetParam();
    BrowserWindow w;
    w.browser.busy = true; // so that the timer is still polling when the test looks
    // Has to come before the load, which is what navigates to it.
    w.form->setStartingAddress(address);
    EXPECT_EQ(w.form->StartingAddress(), address);
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.box().get_entry_text(), address);
    EXPECT_EQ(w.entries(), Strings{address});
    // Appending the first entry is no pick: one navigation, with the timer already running.
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:" + address});
    EXPECT_EQ(w.browser.timerAtCall, std::vector<bool>{true});
    EXPECT_TRUE(w.timer().enabled());
}

INSTANTIATE_TEST_SUITE_P(Addresses, StartingAddress,
                         testing::Values("example.org", "   ", "http://127.0.0.1:1/x y"));

// --- The address box --------------------------------------------------------------------------

class EnterInBox : public testing::TestWithParam<std::string> {};

TEST_P(EnterInBox, NavigatesToTheBoxTextOnce)
{
    const std::string text = GetParam();
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // An entry unlike the typed text is put in the list, so that a pick or an addition made by
    // Enter would show up in the checks below.
    w.addEntries({"http://other/"});
    int activated = 0;
    w.entry().signal_activate().connect([&] { ++activated; });
    w.typeAndEnter(text);
    // Empty text is passed on like any other, as a call that reads "Navigate:". The fake records
    // it once, with the timer already enabled at that moment.
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:" + text});
    EXPECT_EQ(w.browser.timerAtCall, std::vector<bool>{true});
    EXPECT_TRUE(w.timer().enabled());
    // The key went on to the box's own handling, which added nothing to the list.
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(w.entries(), Strings{"http://other/"});
    EXPECT_EQ(w.box().get_entry_text(), text);
    // The page has the keyboard now, as in other browsers.
    EXPECT_TRUE(w.browser.view().is_focus());
}

INSTANTIATE_TEST_SUITE_P(Texts, EnterInBox,
                         testing::Values("example.org", "", "  a b  ", "javascript:x",
                                         "http://Example.org/"));

// The keypad's Enter has a key value of its own, so handling that tests for Return alone would
// miss it.
TEST(frmBrowser, KeypadEnterNavigatesToo)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.entry().grab_focus();
    w.entry().set_text("a.example");
    w.key(GDK_KEY_KP_Enter);
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:a.example"});
}

TEST(frmBrowser, EnterNavigatesToTheTypedTextWithoutCompletion)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.addEntries({"http://Example.org/", "http://ex.example/"});
    w.entry().grab_focus();
    // Selects the start-up text, so the first typed letter replaces it.
    w.entry().select_region(0, -1);
    w.type("http://ex");
    EXPECT_EQ(w.box().get_entry_text(), "http://ex");
    w.key(GDK_KEY_Return);
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:http://ex"});
}

// A key with its modifiers that must not navigate, and the text the entry should hold afterwards.
struct OtherKey {
    const char *name;
    guint keyval;
    GdkModifierType state;
    const char *typed; // what the box's own handling shows after the key, from "ab"
};

void PrintTo(const OtherKey &k, std::ostream *os)
{
    *os << k.name;
}

class OtherKeys : public testing::TestWithParam<OtherKey> {};

TEST_P(OtherKeys, NeitherNavigateNorEnableTheTimer)
{
    const OtherKey &k = GetParam();
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.entry().grab_focus();
    w.entry().set_text("ab");
    // Setting the text leaves the caret at the start, where the letter c would give "cab". From
    // the end it gives "abc", and backspace gives "a".
    w.entry().set_position(-1);
    w.key(k.keyval, k.state);
    EXPECT_TRUE(w.browser.calls.empty()) << k.name;
    EXPECT_FALSE(w.timer().enabled()) << k.name;
    // The code was left unchanged: the box handled the key as its own.
    EXPECT_EQ(w.box().get_entry_text(), k.typed) << k.name;
}

// The cases are named by index, because names such as "Ctrl+J, a line feed" hold characters that a
// test name may not. The readable name comes from PrintTo and from the messages.
INSTANTIATE_TEST_SUITE_P(
    Keys, OtherKeys,
    testing::Values(OtherKey{"letter", GDK_KEY_c, NoModifier, "abc"},
                    OtherKey{"space", GDK_KEY_space, NoModifier, "ab "},
                    OtherKey{"Ctrl+J, a line feed", GDK_KEY_j, GDK_CONTROL_MASK, "ab"},
                    OtherKey{"Ctrl+Enter, a line feed", GDK_KEY_Return, GDK_CONTROL_MASK, "ab"},
                    OtherKey{"Alt+Enter", GDK_KEY_Return, GDK_MOD1_MASK, "ab"},
                    OtherKey{"Alt+letter", GDK_KEY_x, GDK_MOD1_MASK, "ab"},
                    OtherKey{"arrow", GDK_KEY_Left, NoModifier, "ab"},
                    OtherKey{"backspace", GDK_KEY_BackSpace, NoModifier, "a"},
                    OtherKey{"F2", GDK_KEY_F2, NoModifier, "ab"}),
    [](const testing::TestParamInfo<OtherKey> &info) { return std::to_string(info.index); });

TEST(frmBrowser, ArrowKeysOverTheBoxDoNotPickAndNavigate)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // With two addresses in the list an arrow key has something to pick, and a pick would change
    // the box.
    w.addEntries({"http://a/", "http://b/"});
    w.entry().grab_focus();
    for (const guint key : {GDK_KEY_Down, GDK_KEY_Down, GDK_KEY_Up, GDK_KEY_KP_Down})
        w.key(key);
    // Several times the timer's interval of 5 ms, so that work put off to the main loop has run
    // before the checks.
    BrowserWindow::runFor(30ms);
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_FALSE(w.timer().enabled());
    EXPECT_TRUE(w.entry().is_focus());
}

TEST(frmBrowser, MouseWheelOverTheBoxDoesNothing)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // Two loads leave the second address selected in the list, where a wheel that got through
    // would step to the first.
    w.browser.completeLoad("http://a/", "A");
    w.browser.completeLoad("http://b/", "B");
    ASSERT_EQ(w.box().get_active_row_number(), 0);
    // Cleared so that what is found at the end can only come from the wheel.
    w.browser.calls.clear();
    GtkWidget *arrow = arrowButton(w.box());
    ASSERT_NE(arrow, nullptr);
    // The arrow and the entry receive scroll events separately, so blocking the wheel on one would
    // not block it on the other. Each gets steps both ways and a smooth scroll, which GTK reports
    // as a direction of its own.
    for (GtkWidget *over : {arrow, GTK_WIDGET(w.entry().gobj())})
        for (const GdkScrollDirection direction :
             {GDK_SCROLL_DOWN, GDK_SCROLL_DOWN, GDK_SCROLL_UP, GDK_SCROLL_SMOOTH})
            scrollOver(over, direction);
    BrowserWindow::runFor(30ms);
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_EQ(w.box().get_active_row_number(), 0);
    EXPECT_EQ(w.box().get_entry_text(), "http://b/");
    EXPECT_EQ(w.entries(), (Strings{"http://b/", "http://a/"}));
}

TEST(frmBrowser, NavigateFailureFromEnterIsSkipped)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The fake records the call and then fails it, so the attempt can be seen. No report is made,
    // and the timer, enabled before the call, stays on and ends by its own tick.
    w.browser.failing = {"Navigate"};
    w.typeAndEnter("x");
    EXPECT_EQ(w.browser.navigations(), Strings{"Navigate:x"});
    EXPECT_TRUE(w.reporter.reports.empty());
    EXPECT_TRUE(w.timer().enabled());
}

// --- The toolbar --------------------------------------------------------------------------

struct Command {
    // The button's key, and the call the fake web control should record for it.
    const char *key;
    const char *call;
};

void PrintTo(const Command &c, std::ostream *os)
{
    *os << c.key;
}

class ToolbarCommand : public testing::TestWithParam<Command> {};

TEST_P(ToolbarCommand, RunsWithTheTimerEnabled)
{
    const Command &c = GetParam();
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // Busy keeps the timer from ending at its first tick, so the busy caption can be waited for.
    w.browser.busy = true;
    w.press(c.key);
    EXPECT_EQ(w.browser.calls, Strings{c.call});
    // The timer is on before the command runs, so a command that failed would still be followed by
    // a tick that settles the caption.
    EXPECT_EQ(w.browser.timerAtCall, std::vector<bool>{true});
    EXPECT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
}

// Stop is not among these, since it runs with the timer off; StopEndsPollingAndShowsTheName covers
// it.
INSTANTIATE_TEST_SUITE_P(Keys, ToolbarCommand,
                         testing::Values(Command{"Back", "GoBack"}, Command{"Forward", "GoForward"},
                                         Command{"Refresh", "Refresh"},
                                         Command{"Home", "Navigate:it.wikipedia.org"},
                                         Command{"Search", "GoSearch"}),
                         [](const auto &info) { return std::string(info.param.key); });

class UnknownButtonKey : public testing::TestWithParam<std::string> {};

TEST_P(UnknownButtonKey, OnlyEnablesTheTimer)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.locationName = "Pagina";
    // Keys are matched exactly, so a different case or an extra blank gives no command. The timer
    // is enabled whatever the key, and its first tick, finding the control idle, writes the name
    // and stops.
    w.click(GetParam());
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_TRUE(w.timer().enabled());
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), "Pagina");
}

INSTANTIATE_TEST_SUITE_P(Keys, UnknownButtonKey,
                         testing::Values("back", "Stop ", "", "HOME", " Refresh"));

TEST(frmBrowser, StopEndsPollingAndShowsTheName)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.busy = true;
    w.typeAndEnter("slow.example");
    ASSERT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
    w.browser.locationName = "Vecchia";
    w.press("Stop");
    EXPECT_EQ(w.browser.calls.back(), "Stop");
    // The timer is already off when Stop is called, the reverse of the other commands, so no tick
    // can write the busy caption over the name.
    EXPECT_EQ(w.browser.timerAtCall.back(), false);
    EXPECT_FALSE(w.timer().enabled());
    EXPECT_EQ(w.caption(), "Vecchia");
    BrowserWindow::runFor(30ms);
    EXPECT_EQ(w.caption(), "Vecchia"); // still busy, but nothing polls
    w.browser.locationName = "Dopo";
    // The end of a download writes the name by itself, without the timer, which is still off here.
    w.browser.downloadComplete();
    EXPECT_EQ(w.caption(), "Dopo");
}

TEST(frmBrowser, StopStepsStandAlone)
{
    // Stopping turns the timer off, calls Stop and then writes the name, and a failure in one step
    // must not keep the others from running. When Stop fails the name is still shown; when the
    // name cannot be read the caption stays "prima".
    for (const char *failing : {"Stop", "LocationName"}) {
        BrowserWindow w;
        ASSERT_TRUE(w.load());
        w.browser.busy = true;
        w.browser.failing = {failing};
        w.browser.locationName = "Nome";
        // A caption unlike both the name and the busy text, so that one left alone can be told
        // from one rewritten.
        w.form->set_title("prima");
        w.press("Stop");
        EXPECT_FALSE(w.timer().enabled()) << failing;
        EXPECT_EQ(w.browser.calls, Strings{"Stop"}) << failing;
        EXPECT_EQ(w.caption(), std::string(failing) == "Stop" ? "Nome" : "prima") << failing;
        EXPECT_TRUE(w.reporter.reports.empty()) << failing;
    }
}

TEST(frmBrowser, RefusedCommandIsSkipped)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The command is refused but the timer is on, so the first tick finds the control idle, shows
    // the name of the page still there and ends the polling.
    w.browser.failing = {"GoBack"};
    w.browser.locationName = "Qui";
    w.press("Back");
    EXPECT_TRUE(w.timer().enabled());
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), "Qui");
    EXPECT_TRUE(w.reporter.reports.empty());
}

// --- Busy indication --------------------------------------------------------------------------

TEST(frmBrowser, TicksShowBusyOnEveryTickThenTheName)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.busy = true;
    w.typeAndEnter("a.example");
    ASSERT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
    // Written on every busy tick, also over a caption changed in between.
    w.form->set_title("altro");
    ASSERT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
    EXPECT_TRUE(w.timer().enabled());
    // The main loop does not run between these two assignments, so a tick sees both or neither.
    w.browser.locationName = "Titolo";
    w.browser.busy = false;
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), "Titolo");
}

TEST(frmBrowser, NavigationThatDoesNotStartEndsAtTheNextTick)
{
    // The control is not busy at all after Navigate (a page's "leave this page?" answered with
    // Cancel): the first tick stops polling and shows what the control still shows.
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.locationName = "Pagina precedente";
    w.typeAndEnter("http://127.0.0.1:1/");
    EXPECT_TRUE(w.timer().enabled());
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), "Pagina precedente");
    // The caption must also hold after the timer has stopped, with nothing left to rewrite it.
    BrowserWindow::runFor(20ms);
    EXPECT_EQ(w.caption(), "Pagina precedente");
}

TEST(frmBrowser, EmptyLocationNameGivesAnEmptyCaption)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The caption starts out empty, so it is given a text first; otherwise the last check would
    // pass even if an empty name were ignored.
    w.browser.locationName = "x";
    w.browser.downloadComplete();
    EXPECT_EQ(w.caption(), "x");
    w.browser.locationName.clear();
    w.press("Refresh");
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), "");
}

TEST(frmBrowser, DownloadCompleteWhileBusyShowsTheNameUntilTheNextTick)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.busy = true;
    w.browser.locationName = "Parziale";
    w.typeAndEnter("a.example");
    ASSERT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
    // Nothing runs the main loop between this call and the next check, so the name is read before
    // a tick can replace it. The control is still busy, which is why the busy text comes back.
    w.browser.downloadComplete();
    EXPECT_EQ(w.caption(), "Parziale");
    EXPECT_TRUE(w.timer().enabled()); // left alone
    EXPECT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
}

TEST(frmBrowser, DownloadCompleteFailureIsSkipped)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.form->set_title("prima");
    // Reading the name fails, so there is nothing to write: the old caption stays, and no report
    // is made.
    w.browser.failing = {"LocationName"};
    w.browser.downloadComplete();
    EXPECT_EQ(w.caption(), "prima");
    EXPECT_TRUE(w.reporter.reports.empty());
}

TEST(frmBrowser, TickFailureIsReportedOncePerPolling)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // Each tick asks whether the control is busy and fails there, so it never reaches the point
    // where it would stop the timer.
    w.browser.failing = {"Busy"};
    w.press("Refresh");
    ASSERT_TRUE(waitUntil([&] { return !w.reporter.reports.empty(); }, 5s));
    EXPECT_EQ(w.reporter.reports, Strings{"Busy failed"});
    // The timer goes on ticking and failing, and each of those ticks is not reported again.
    BrowserWindow::runFor(50ms);
    EXPECT_TRUE(w.timer().enabled());
    EXPECT_EQ(w.reporter.reports.size(), 1u);
    // Stopping and a new request start a new polling, whose failure is reported.
    w.press("Stop");
    w.press("Refresh");
    ASSERT_TRUE(waitUntil([&] { return w.reporter.reports.size() == 2; }, 5s));
    // Polling can end only once the question is answered again, so the failure is lifted before
    // the wait.
    w.browser.failing.clear();
    ASSERT_TRUE(w.waitIdle());
}

namespace {

// A message box that stays open while the main loop runs on, as a modal dialog does.
class NestedLoopBox : public trelvane::MessageBox {
public:
    // The number of calls of show that have not returned. It goes above 1 only if show is entered
    // again from the main loop it runs, and mostOpen keeps the highest value reached.
    int open = 0;
    int mostOpen = 0;
    Strings shown;
    // Called while the box is open, to raise further events at that moment; it may be left empty.
    std::function<void()> whileOpen;

    void show(const std::string &text) override
    {
        shown.push_back(text);
        mostOpen = std::max(mostOpen, ++open);
        if (whileOpen)
            whileOpen();
        // Long enough for several ticks of the 5 ms timer to arrive while the box is open, each of
        // them a chance to open a second one.
        BrowserWindow::runFor(60ms);
        --open;
    }
};

} // namespace

TEST(frmBrowser, FailuresOnEveryTickDoNotStackMessageBoxes)
{
    // The order of these three matters: they are destroyed in reverse, so the window goes before
    // the reporter it uses, and the reporter before its box.
    NestedLoopBox box;
    trelvane::MessageBoxReporter reporter(box);
    BrowserWindow w(&reporter);
    ASSERT_TRUE(w.load());
    // A load that ends while the box is open fails as well (no name can be read).
    box.whileOpen = [&] { w.browser.completeLoad("http://a/", "A"); };
    w.browser.failing = {"Busy", "LocationName"};
    w.press("Refresh");
    ASSERT_TRUE(waitUntil([&] { return !box.shown.empty(); }, 5s));
    // Leaves time after the first box for more ticks to fail. A second box, stacked or following,
    // would show in mostOpen or in the number of texts.
    BrowserWindow::runFor(200ms);
    EXPECT_EQ(box.mostOpen, 1);
    EXPECT_EQ(box.shown.size(), 1u);
    EXPECT_NE(box.shown.front().find("Busy failed"), std::string::npos);
    w.browser.failing.clear();
    ASSERT_TRUE(w.waitIdle());
}

// --- Form_Resize failures -----------------------------------------------------------------

TEST(frmBrowser, LoadGoesOnWhenResizeFails)
{
    BrowserWindow w;
    // Makes the resize handler fail at the step that needs the web control's widget, which comes
    // after the address box has been sized.
    w.browser.failing = {"widget"};
    w.browser.busy = true;
    w.form->setStartingAddress("a.example");
    w.form->Load();
    // The stored client width of 6540 twips is 436 pixels; reaching it shows that the window has
    // been laid out in spite of the failure.
    ASSERT_TRUE(waitUntil([&] { return w.clientWidth() == 436; }, 5s));
    trelvane::test::drainEvents();
    // The failed resize made no report of its own, and the steps after it ran.
    EXPECT_EQ(boxGeometry(w).top, 330.0f);
    EXPECT_EQ(boxGeometry(w).width, 6440.0f); // set before the failing step
    EXPECT_EQ(w.browser.navigations(), Strings{"Navigate:a.example"});
    EXPECT_TRUE(w.timer().enabled());
    // The resize events that showing raised went to the reporter; Form_Load's own call did not.
    for (const std::string &report : w.reporter.reports)
        EXPECT_EQ(report, "widget failed");
    w.browser.failing.clear();
}

TEST(frmBrowser, ResizeFailureIsReportedAndEndsTheHandler)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.failing = {"widget"};
    ASSERT_TRUE(w.resize(600, 500));
    ASSERT_FALSE(w.reporter.reports.empty());
    EXPECT_EQ(w.reporter.reports.back(), "widget failed");
    // 600 pixels are 9000 twips, so the box, sized before the failing step, has 9000 - 100 = 8900.
    EXPECT_EQ(boxGeometry(w).width, 8900.0f);
    w.browser.failing.clear();
    // The view still has the width from the first load, because the handler ended before it got
    // there.
    EXPECT_EQ(browserGeometry(w).width, 6440.0f);
}

// --- Address history ------------------------------------------------------------------------

TEST(frmBrowser, AddressHistoryMostRecentFirst)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.completeLoad("http://a/", "A");
    w.browser.completeLoad("http://b/", "B");
    w.browser.completeLoad("http://A/", "A maiuscola");
    w.browser.completeLoad("http://a/", "A di nuovo");
    // The list grows as a; b, a; A, b, a. The last load finds a in it already and moves it to the
    // front instead of adding it twice. Upper and lower case make different addresses, so A stays
    // as an entry of its own.
    EXPECT_EQ(w.entries(), (Strings{"http://a/", "http://A/", "http://b/"}));
    EXPECT_EQ(w.box().get_entry_text(), "http://a/");
    EXPECT_EQ(w.caption(), "A di nuovo");
}

TEST(frmBrowser, AddressListShowsAddressesAsTheyReadAndLoadsThemAsStored)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The escapes for à, é and € are shown as letters. %20 and %2F stay as they are, since a bare
    // space or slash would make the address read as a different one.
    const std::string stored = "http://a.example/citt%C3%A0/perch%C3%A9%20no?q=%E2%82%AC%2F";
    w.browser.completeLoad(stored, "Città");
    w.browser.completeLoad("http://b.example/", "B");
    w.browser.completeLoad(stored, "Città di nuovo");
    EXPECT_EQ(w.entries(),
              (Strings{"http://a.example/città/perché%20no?q=€%2F", "http://b.example/"}));
    EXPECT_EQ(w.box().get_entry_text(), "http://a.example/città/perché%20no?q=€%2F");
    // Enter on the address shown, and a pick from the list, load it as it was stored.
    w.key(GDK_KEY_i, GDK_MOD1_MASK);
    w.key(GDK_KEY_Return);
    // Going to the second entry and back makes row 0 a fresh pick. Neither pick navigates by
    // itself: the two navigations counted below come from the two Enters.
    w.box().set_active(1);
    w.box().set_active(0);
    w.key(GDK_KEY_i, GDK_MOD1_MASK);
    w.key(GDK_KEY_Return);
    EXPECT_EQ(w.browser.navigations(), (Strings{"Navigate:" + stored, "Navigate:" + stored}));
    // What the user types is loaded as typed.
    w.typeAndEnter("http://a.example/città");
    EXPECT_EQ(w.browser.navigations().back(), "Navigate:http://a.example/città");
}

TEST(frmBrowser, LoadEndKeepsWhatTheUserIsTyping)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.completeLoad("http://a/", "A");
    w.entry().grab_focus();
    w.entry().select_region(0, -1);
    w.type("abc");
    // The list and the caption follow the load, and only the text of the box is left alone because
    // it is being edited.
    w.browser.completeLoad("http://b/", "B");
    EXPECT_EQ(w.box().get_entry_text(), "abc");
    EXPECT_EQ(w.entries(), (Strings{"http://b/", "http://a/"}));
    EXPECT_EQ(w.caption(), "B");
    // The caret was kept as well. Had it been moved to the start, the text would now read "dabc".
    w.type("d");
    EXPECT_EQ(w.box().get_entry_text(), "abcd");
    w.key(GDK_KEY_Return);
    EXPECT_EQ(w.browser.navigations(), Strings{"Navigate:abcd"});
    // With the keyboard on the page, the next load end shows its address in the box.
    w.browser.completeLoad("http://c/", "C");
    EXPECT_EQ(w.box().get_entry_text(), "http://c/");
}

// Text typed and left, the keyboard gone to the page, is no longer being typed: the next load's
// end shows where it led.
TEST(frmBrowser, LoadEndReplacesWhatWasTypedOnceTheKeyboardHasLeftTheBox)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.completeLoad("http://a/", "A");
    w.key(GDK_KEY_i, GDK_MOD1_MASK);
    ASSERT_TRUE(w.entry().is_focus());
    w.type("abc");
    // Leaves the box without Enter, so nothing is navigated to and the typed text stays behind.
    w.key(GDK_KEY_Tab);
    ASSERT_FALSE(w.entry().is_focus());
    w.browser.completeLoad("http://b/", "B");
    EXPECT_EQ(w.box().get_entry_text(), "http://b/");
    EXPECT_TRUE(w.browser.navigations().empty());
}

TEST(frmBrowser, LoadEndReplacesTextTheUserHasNotChanged)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The box has the keyboard but its text is unchanged. Focus alone does not protect the text;
    // an edit does.
    w.key(GDK_KEY_i, GDK_MOD1_MASK);
    ASSERT_TRUE(w.entry().is_focus());
    w.browser.completeLoad("http://a/", "A");
    EXPECT_EQ(w.box().get_entry_text(), "http://a/");
    // Still all selected: typing replaces it.
    w.type("z");
    EXPECT_EQ(w.box().get_entry_text(), "z");
}

// --- Keyboard: access key, tab order, toolbar ---------------------------------------------------

struct FocusRoute {
    const char *name;
    guint keyval;
    GdkModifierType state;
};

void PrintTo(const FocusRoute &r, std::ostream *os)
{
    *os << r.name;
}

class FocusIntoBox : public testing::TestWithParam<FocusRoute> {};

TEST_P(FocusIntoBox, SelectsTheWholeText)
{
    const FocusRoute &route = GetParam();
    // Run with the stored text and with an address from the history, since a load replaces the
    // text and could upset the selection.
    for (const bool afterLoad : {false, true}) {
        BrowserWindow w;
        ASSERT_TRUE(w.load());
        if (afterLoad)
            w.browser.completeLoad("http://ultimo.example/", "U");
        const std::string before = afterLoad ? "http://ultimo.example/" : "Combo1";
        // The page comes before the box in the tab order, so a single Tab from here reaches it.
        w.browser.view().grab_focus();
        w.key(route.keyval, route.state);
        ASSERT_TRUE(w.entry().is_focus()) << route.name;
        int start = 0;
        int end = 0;
        ASSERT_TRUE(w.entry().get_selection_bounds(start, end)) << route.name;
        EXPECT_EQ(start, 0) << route.name;
        // The entry counts characters and size() counts bytes; the two agree because both texts
        // are ASCII.
        EXPECT_EQ(end, int(before.size())) << route.name;
        w.type("x");
        EXPECT_EQ(w.box().get_entry_text(), "x") << route.name;
        EXPECT_TRUE(w.browser.calls.empty()) << route.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, FocusIntoBox,
                         testing::Values(FocusRoute{"Alt+I", GDK_KEY_i, GDK_MOD1_MASK},
                                         FocusRoute{"Tab", GDK_KEY_Tab, NoModifier}),
                         [](const auto &info) { return info.index == 0 ? "AltI" : "Tab"; });

TEST(frmBrowser, TabCycleFollowsTheStoredOrder)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The label has the access key but takes no focus itself; the key passes on to the box.
    EXPECT_FALSE(w.form->lblAddress.get_can_focus());
    w.browser.view().grab_focus();
    w.key(GDK_KEY_Tab);
    EXPECT_TRUE(w.entry().is_focus());
    w.key(GDK_KEY_Tab);
    // The toolbar is one stop of the cycle, not six: Tab enters it at the first button and the
    // next Tab leaves it for the page.
    EXPECT_TRUE(w.buttonFocus("Back").is_focus());
    w.key(GDK_KEY_Tab);
    EXPECT_TRUE(w.browser.view().is_focus());
    // And backwards.
    w.key(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_TRUE(w.buttonFocus("Search").is_focus());
    w.key(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_TRUE(w.entry().is_focus());
    w.key(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_TRUE(w.browser.view().is_focus());
    EXPECT_TRUE(w.browser.calls.empty());
}

TEST(frmBrowser, ToolbarButtonsAreReachedAndPressedByKeyboard)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.entry().grab_focus();
    w.key(GDK_KEY_Tab);
    ASSERT_TRUE(w.buttonFocus("Back").is_focus());
    w.key(GDK_KEY_Right);
    EXPECT_TRUE(w.buttonFocus("Forward").is_focus());
    // Presses Forward. Two steps right then pass over Stop to Refresh, which the space bar
    // presses, and a step left ends on Stop without pressing it, so two calls are expected.
    w.key(GDK_KEY_Return);
    w.key(GDK_KEY_Right);
    w.key(GDK_KEY_Right);
    EXPECT_TRUE(w.buttonFocus("Refresh").is_focus());
    w.key(GDK_KEY_space);
    w.key(GDK_KEY_Left);
    EXPECT_TRUE(w.buttonFocus("Stop").is_focus());
    // A button pressed from the keyboard may emit its click a little later, so the calls are
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return w.browser.calls.size() == 2; }, 5s));
    EXPECT_EQ(w.browser.calls, (Strings{"GoForward", "Refresh"}));
    EXPECT_TRUE(w.timer().enabled());
}

TEST(frmBrowser, CaptionsShowWhole)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    Gtk::Label &label = w.form->lblAddress;
    int textWidth = 0;
    int textHeight = 0;
    // The size of the text as laid out, which can exceed the room given to the label; text that
    // did not fit would be cut off. One line rules out wrapping as the way it was made to fit.
    label.get_layout()->get_pixel_size(textWidth, textHeight);
    EXPECT_GT(textWidth, 0);
    EXPECT_LE(textWidth, label.get_allocated_width());
    EXPECT_LE(textHeight, label.get_allocated_height());
    EXPECT_EQ(label.get_layout()->get_line_count(), 1);
    // The box shows its text's height whole as well.
    int boxTextWidth = 0;
    int boxTextHeight = 0;
    w.entry().get_layout()->get_pixel_size(boxTextWidth, boxTextHeight);
    // Only the height is compared, since an entry scrolls text that is wider than itself.
    EXPECT_LE(boxTextHeight, w.entry().get_allocated_height());
}

// --- The connection's security in the address box ---------------------------------------------

// Waits until the window's frame clock has ticked a few times: what was asked of the layout
// before has been laid out.
bool laidOut(Gtk::Widget &widget)
{
    // The callback counts through a pointer to this local, so it has to be removed before the
    // function returns, and it is, also when the wait runs out.
    int ticks = 0;
    const guint id = gtk_widget_add_tick_callback(
        widget.gobj(),
        [](GtkWidget *, GdkFrameClock *, gpointer counter) -> gboolean {
            ++*static_cast<int *>(counter);
            // Keeps the callback installed for the next frame; otherwise the count would stop at
            // 1.
            return G_SOURCE_CONTINUE;
        },
        &ticks, nullptr);
    const bool ticked = waitUntil([&] { return ticks >= 3; }, 5s);
    gtk_widget_remove_tick_callback(widget.gobj(), id);
    return ticked;
}

// A state of the connection with the icon and tip expected for it, both empty where no sign is
// shown.
struct SecuritySign {
    trelvane::ConnectionSecurity security;
    const char *icon;
    const char *toolTip;
};

TEST(frmBrowser, AddressBoxShowsTheConnectionsSecurityWithoutChangingTheBox)
{
    using trelvane::ConnectionSecurity;
    // None comes last, so it also shows that a sign already there is taken away again, and it
    // leaves the box without an icon for the tab order check below.
    const SecuritySign signs[] = {
        {ConnectionSecurity::Secure, "padlock",
         "Connessione sicura: il certificato del sito è attendibile."},
        {ConnectionSecurity::NotEncrypted, "warning",
         "Connessione non sicura: non è cifrata, quindi ciò che viene inviato e ricevuto può "
         "essere letto o modificato lungo il percorso."},
        {ConnectionSecurity::CertificateAccepted, "warning",
         "Connessione non sicura: il certificato del sito non è attendibile ed è stato accettato "
         "con «Procedi comunque»."},
        {ConnectionSecurity::Unverified, "warning",
         "Connessione non verificata: non è noto se il certificato del sito sia attendibile."},
        {ConnectionSecurity::None, "", ""},
    };
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.completeLoad("http://a.example/", "A");
    ASSERT_TRUE(laidOut(*w.form));
    // Taken after the layout has settled with no icon in the box; the sizes under each sign are
    // compared with it.
    const Gtk::Allocation before = w.box().get_allocation();
    EXPECT_EQ(trelvane::test::connectionSign(w.entry()), "");
    for (const SecuritySign &sign : signs) {
        w.browser.securityChanged(sign.security);
        ASSERT_TRUE(laidOut(*w.form));
        EXPECT_EQ(trelvane::test::connectionSign(w.entry()), sign.icon) << sign.icon;
        EXPECT_EQ(w.entry().get_icon_tooltip_text(Gtk::ENTRY_ICON_PRIMARY), sign.toolTip);
        // As plain text: what it says is what shows.
        EXPECT_EQ(w.entry().get_icon_tooltip_markup(Gtk::ENTRY_ICON_PRIMARY),
                  Glib::Markup::escape_text(sign.toolTip));
        EXPECT_EQ(w.entry().get_icon_name(Gtk::ENTRY_ICON_SECONDARY), "");
        EXPECT_EQ(w.box().get_entry_text(), "http://a.example/");
        EXPECT_EQ(w.entries(), Strings{"http://a.example/"});
        EXPECT_EQ(boxGeometry(w), (TwipsRect{50, 330, 6440, 315}));
        const Gtk::Allocation now = w.box().get_allocation();
        // An icon could make the entry ask for more room, so the real allocation is checked beside
        // the stored geometry above, which would not show it.
        EXPECT_EQ(now.get_height(), before.get_height()) << sign.icon;
        EXPECT_EQ(now.get_width(), before.get_width()) << sign.icon;
    }
    // The icon is no stop of the tab order: Tab goes from the box where it went without it.
    const auto afterTheBox = [&w] {
        w.browser.view().grab_focus();
        w.key(GDK_KEY_Tab);
        EXPECT_TRUE(w.entry().is_focus());
        w.key(GDK_KEY_Tab);
        return w.form->get_focus();
    };
    Gtk::Widget *withoutIcon = afterTheBox();
    w.browser.securityChanged(ConnectionSecurity::NotEncrypted);
    EXPECT_EQ(afterTheBox(), withoutIcon);
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_TRUE(w.reporter.reports.empty());
}

TEST(frmBrowser, SecurityThatCannotBeReadIsReportedAndLeavesTheBoxAsItWas)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.securityChanged(trelvane::ConnectionSecurity::Secure);
    // From here on the window is told of a change but cannot read the new state. It reports that
    // once and keeps the padlock of the last state it could read.
    w.browser.failing.insert("connectionSecurity");
    w.browser.securityChanged(trelvane::ConnectionSecurity::NotEncrypted);
    EXPECT_EQ(w.reporter.reports.size(), 1u);
    EXPECT_EQ(trelvane::test::connectionSign(w.entry()), "padlock");
}
