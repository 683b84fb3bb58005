// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window's shortcuts over a fake web control: each key's command, run as the
// toolbar runs it where there is a button; what the address box and the page keep for
// themselves; and the find window. Keys are delivered in-process.
#include "BrowserWindow.h"
#include "FindWidget.h"
#include "KeyCase.h"

#include "browser/frmFind.h"

#include <gtest/gtest.h>
#include <gtkmm/dialog.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using trelvane::frmFind;
using trelvane::test::giveFocus;
using trelvane::test::pressKey;
using trelvane::test::waitUntil;
using Strings = std::vector<std::string>;

namespace {

// Drives the browser window's key handling over a fake control that records the calls it gets and
// whether the window's timer was on at that moment. A test loads a window, puts the keyboard where
// it is needed, delivers keys with their modifiers, and compares the recorded calls with the
// timer, the caption, the box's text and the reported errors. Tables of keys feed the
// parameterized tests, and a table of lock states repeats several checks with Caps Lock and Num
// Lock on. The find window's tests open it from the same kind of window and play the search's
// answers by hand.
constexpr auto NoModifier = GdkModifierType(0);
constexpr auto Shift = GDK_SHIFT_MASK;
constexpr auto Ctrl = GDK_CONTROL_MASK;
constexpr auto Alt = GDK_MOD1_MASK;

// The built-in | on two C enum values gives an integer, which C++ does not convert back to
// GdkModifierType; this one lets Ctrl | Shift be passed on as it is.
constexpr GdkModifierType operator|(GdkModifierType a, GdkModifierType b)
{
    return GdkModifierType(guint(a) | guint(b));
}

// A lock state under which a check is repeated: the name goes into failure messages, the bits are
// added to the key's own modifiers.
struct Lock {
    const char *name;
    GdkModifierType state;
};

// Caps Lock makes GDK report letters in upper case; Num Lock is Mod2.
constexpr Lock Locks[] = {
    {"no lock", NoModifier},
    {"Caps Lock", GDK_LOCK_MASK},
    {"Num Lock", GDK_MOD2_MASK},
    {"Caps Lock and Num Lock", GdkModifierType(GDK_LOCK_MASK | GDK_MOD2_MASK)}};

// Gives the keyval GDK would report under these locks. With Caps Lock GDK_KEY_r becomes GDK_KEY_R;
// Num Lock alone changes nothing, and keys without an upper case, such as F5, stay as they are.
guint withLock(guint keyval, GdkModifierType locks)
{
    return (locks & GDK_LOCK_MASK) ? gdk_keyval_to_upper(keyval) : keyval;
}

using KeyCall = trelvane::test::KeyCase<>;

class ShortcutCall : public testing::TestWithParam<KeyCall> {};

// One window goes through eight rounds for a key: two places for the keyboard times four lock
// states.
TEST_P(ShortcutCall, FromThePageAndFromTheAddressBox)
{
    const KeyCall &k = GetParam();
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    for (const bool inBox : {false, true}) {
        for (const Lock &lock : Locks) {
            const std::string where = std::string(inBox ? "address box, " : "page, ") + lock.name;
            // The round before may have left the timer on. The window comes to rest before the
            // records are emptied, so that what follows belongs to this round's key.
            ASSERT_TRUE(w.waitIdle()) << where;
            w.browser.calls.clear();
            w.browser.timerAtCall.clear();
            if (inBox)
                w.entry().grab_focus();
            else
                w.browser.view().grab_focus();
            w.key(withLock(k.keyval, lock.state), k.state | lock.state);
            // Comparing the whole list also shows that the command ran once, not twice.
            EXPECT_EQ(w.browser.calls, Strings{k.call}) << where;
            // True means that the timer was already on when the control was called, which is how a
            // toolbar command runs; zoom and print leave it off.
            EXPECT_EQ(w.browser.timerAtCall, std::vector<bool>{k.toolbar}) << where;
            // The key went no further: the box did not type it.
            EXPECT_EQ(w.box().get_entry_text(), "Combo1") << where;
        }
    }
    EXPECT_TRUE(w.reporter.reports.empty());
}

// With Caps Lock on, Ctrl+R arrives as an upper-case R, the same keyval as Ctrl+Shift+R. Shift in
// the state, not the letter's case, must therefore choose between Refresh and
// RefreshBypassingCache. Tests are named by index because GoogleTest accepts just letters, digits
// and underscores, which "Ctrl++" would break.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutCall,
    testing::Values(KeyCall{"Alt+Left", GDK_KEY_Left, Alt, "GoBack", true},
                    KeyCall{"Alt+Right", GDK_KEY_Right, Alt, "GoForward", true},
                    KeyCall{"F5", GDK_KEY_F5, NoModifier, "Refresh", true},
                    KeyCall{"Ctrl+R", GDK_KEY_r, Ctrl, "Refresh", true},
                    KeyCall{"Ctrl+F5", GDK_KEY_F5, Ctrl, "RefreshBypassingCache", true},
                    KeyCall{"Ctrl+Shift+R", GDK_KEY_R, Ctrl | Shift, "RefreshBypassingCache", true},
                    KeyCall{"Alt+Home", GDK_KEY_Home, Alt, "Navigate:it.wikipedia.org", true},
                    KeyCall{"Ctrl++", GDK_KEY_plus, Ctrl | Shift, "zoomIn", false},
                    KeyCall{"Ctrl+=", GDK_KEY_equal, Ctrl, "zoomIn", false},
                    KeyCall{"Ctrl+keypad +", GDK_KEY_KP_Add, Ctrl, "zoomIn", false},
                    KeyCall{"Ctrl+-", GDK_KEY_minus, Ctrl, "zoomOut", false},
                    KeyCall{"Ctrl+keypad -", GDK_KEY_KP_Subtract, Ctrl, "zoomOut", false},
                    KeyCall{"Ctrl+0", GDK_KEY_0, Ctrl, "zoomReset", false},
                    KeyCall{"Ctrl+P", GDK_KEY_p, Ctrl, "print", false}),
    [](const testing::TestParamInfo<KeyCall> &info) { return std::to_string(info.index); });

using BusyKey = trelvane::test::KeyCase<>;

class ToolbarShortcut : public testing::TestWithParam<BusyKey> {};

TEST_P(ToolbarShortcut, ShowsTheBusyCaptionAsAClickDoes)
{
    const BusyKey &k = GetParam();
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // A busy control keeps the window's timer going, so the busy caption stays until completeLoad
    // ends the load and the page's title takes its place.
    w.browser.busy = true;
    w.browser.view().grab_focus();
    w.key(k.keyval, k.state);
    EXPECT_EQ(w.browser.calls, Strings{k.call});
    EXPECT_EQ(w.browser.timerAtCall, std::vector<bool>{true});
    EXPECT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
    w.browser.completeLoad("http://pagina.example/", "Pagina");
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), "Pagina");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ToolbarShortcut,
    testing::Values(BusyKey{"F5", GDK_KEY_F5, NoModifier, "Refresh"},
                    BusyKey{"Alt+Left", GDK_KEY_Left, Alt, "GoBack"},
                    BusyKey{"Alt+Home", GDK_KEY_Home, Alt, "Navigate:it.wikipedia.org"},
                    BusyKey{"Ctrl+F5", GDK_KEY_F5, Ctrl, "RefreshBypassingCache"}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(frmBrowserKeys, RefusedCommandIsSkippedAsForAClick)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The fake records the call and then fails it. The timer started before the call goes on, ends
    // by itself and puts the control's location name in the caption, and nothing is reported.
    w.browser.failing = {"GoBack"};
    w.browser.locationName = "Qui";
    w.browser.view().grab_focus();
    w.key(GDK_KEY_Left, Alt);
    EXPECT_EQ(w.browser.calls, Strings{"GoBack"});
    EXPECT_TRUE(w.timer().enabled());
    ASSERT_TRUE(w.waitIdle());
    EXPECT_EQ(w.caption(), "Qui");
    EXPECT_TRUE(w.reporter.reports.empty());
}

TEST(frmBrowserKeys, FailingZoomIsReported)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // Unlike a refused GoBack, a failing zoom does reach the reporter.
    w.browser.failing = {"zoomIn"};
    w.key(GDK_KEY_plus, Ctrl);
    EXPECT_EQ(w.browser.calls, Strings{"zoomIn"});
    EXPECT_EQ(w.reporter.reports, Strings{"zoomIn failed"});
}

// --- Access keys -----------------------------------------------------------------------------

// Alt+I typed into the page, with the server's times: Alt goes down at `down`, up at `up`.
void typeAltIInThePage(BrowserWindow &w, guint32 down, guint32 up)
{
    using trelvane::test::sendKeyEvent;
    w.browser.view().grab_focus();
    // An event's state holds the modifiers as they were just before it: Alt's own press carries
    // none, while its release still carries Alt. With down 1000 and up 1040, the letter goes down
    // at 1020 and up at 1030.
    sendKeyEvent(*w.form, GDK_KEY_PRESS, GDK_KEY_Alt_L, NoModifier, down);
    sendKeyEvent(*w.form, GDK_KEY_PRESS, GDK_KEY_i, Alt, down + 20);
    sendKeyEvent(*w.form, GDK_KEY_RELEASE, GDK_KEY_i, Alt, down + 30);
    sendKeyEvent(*w.form, GDK_KEY_RELEASE, GDK_KEY_Alt_L, Alt, up);
}

// GTK underlines the access keys from 300 ms after Alt goes down until it comes up. The page is
// handed Alt before the window sees what follows it, and the engine gives it back, unused, once
// the page has seen it: after Alt+I has moved the keyboard and Alt has come up. The engine then
// awaits it in the page, and is given it there once.
TEST(frmBrowserKeys, AltThatThePageGivesBackAfterItsReleaseShowsNoAccessKeys)
{
    using trelvane::test::sendKeyEvent;
    // What follows Alt+I: the time stamped on the further Alt press, how many times it is sent,
    // whether the access keys must then show, and the calls the control must get.
    struct Case {
        const char *name;
        guint32 altAgain;
        int times;
        bool shown;
        Strings calls;
    };
    constexpr guint32 Down = 1000;
    constexpr guint32 Up = 1040;
    // The time stamp tells the cases apart. An Alt stamped 1000 is the press already seen, from
    // before the release at 1040, so it is handed back to the control; one stamped 1540 is a new
    // press, which GTK gets as usual. Sent twice, the old one still makes a single call.
    const Case cases[] = {
        {"given back after its release", Down, 1, false, {"keyBackFromThePage"}},
        {"given back twice", Down, 2, false, {"keyBackFromThePage"}},
        {"pressed again after its release", Up + 500, 1, true, {}},
    };
    for (const Case &c : cases) {
        BrowserWindow w;
        ASSERT_TRUE(w.load());
        typeAltIInThePage(w, Down, Up);
        ASSERT_TRUE(w.entry().is_focus()) << c.name;
        w.browser.calls.clear();
        for (int i = 0; i < c.times; ++i)
            sendKeyEvent(*w.form, GDK_KEY_PRESS, GDK_KEY_Alt_L, NoModifier, c.altAgain);
        EXPECT_EQ(w.browser.calls, c.calls) << c.name;
        // GTK shows the access keys 300 ms after the Alt: a second is enough to see that they
        // stay hidden, while a loaded machine may take longer to show them.
        EXPECT_EQ(waitUntil([&] { return w.form->get_mnemonics_visible(); }, c.shown ? 20s : 1s),
                  c.shown)
            << c.name;
        // The box still types. Its text is emptied first: the selection that Alt+I made in it
        // goes as soon as another program on the display selects a text of its own.
        w.entry().set_text("");
        w.type("a");
        EXPECT_EQ(w.box().get_entry_text(), "a") << c.name;
    }
}

// A control that fails to take the key back reports it, and the window goes on.
TEST(frmBrowserKeys, AltGivenBackToAControlThatFailsIsReported)
{
    using trelvane::test::sendKeyEvent;
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.failing = {"keyBackFromThePage"};
    typeAltIInThePage(w, 1000, 1040);
    // The same time as the first press marks this Alt as one given back.
    sendKeyEvent(*w.form, GDK_KEY_PRESS, GDK_KEY_Alt_L, NoModifier, 1000);
    EXPECT_EQ(w.reporter.reports, Strings{"keyBackFromThePage failed"});
    w.type("a");
    EXPECT_EQ(w.box().get_entry_text(), "a");
}

// --- Esc ------------------------------------------------------------------------------------

TEST(frmBrowserKeys, EscInThePageStopsALoad)
{
    // The lock bits make the event's state non-zero, yet Esc must still count as pressed without
    // modifiers.
    for (const Lock &lock : Locks) {
        BrowserWindow w;
        ASSERT_TRUE(w.load());
        w.browser.busy = true;
        w.typeAndEnter("lento.example");
        ASSERT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s)) << lock.name;
        // After the stop the caption comes from the control's location name, so it is given a
        // value that no earlier step has shown.
        w.browser.locationName = "Vecchia";
        w.browser.view().grab_focus();
        w.key(GDK_KEY_Escape, lock.state);
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(w.browser.calls, (Strings{"Navigate:lento.example", "Stop"})) << lock.name;
        // As the toolbar's Stop: the timer is off before the control is asked.
        EXPECT_EQ(w.browser.timerAtCall, (std::vector<bool>{true, false})) << lock.name;
        EXPECT_FALSE(w.timer().enabled()) << lock.name;
        EXPECT_EQ(w.caption(), "Vecchia") << lock.name;
    }
}

TEST(frmBrowserKeys, EscInAnIdlePageDoesNothing)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // A title set by hand shows whether Esc took the stop path, which would write the caption
    // anew.
    w.form->set_title("prima");
    w.browser.view().grab_focus();
    w.key(GDK_KEY_Escape);
    // The main loop runs a little, so that a command or a caption put off until later would show
    // up before the checks.
    BrowserWindow::runFor(30ms);
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_FALSE(w.timer().enabled());
    EXPECT_EQ(w.caption(), "prima");
}

TEST(frmBrowserKeys, EscThatThePageUsesDoesNotStop)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.busy = true;
    // The fake page now uses Esc itself. The window may act on an Esc that the page leaves unused,
    // so here the load goes on.
    w.browser.pageKeys = {GDK_KEY_Escape};
    w.typeAndEnter("lento.example");
    w.browser.view().grab_focus();
    w.key(GDK_KEY_Escape);
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:lento.example"});
    EXPECT_TRUE(w.timer().enabled());
    EXPECT_TRUE(waitUntil([&] { return w.caption() == BusyText; }, 5s));
}

TEST(frmBrowserKeys, EscWithModifiersDoesNotStop)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.busy = true;
    w.typeAndEnter("lento.example");
    w.browser.view().grab_focus();
    // Shift, Ctrl and Alt are real modifiers, unlike the locks: with one of them held, Esc is not
    // the stop key.
    for (const GdkModifierType state : {Shift, Ctrl, Alt})
        w.key(GDK_KEY_Escape, state);
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:lento.example"});
    EXPECT_TRUE(w.timer().enabled());
}

TEST(frmBrowserKeys, EscInTheAddressBoxPutsBackTheShownPagesAddressAndGoesToThePage)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.completeLoad("http://a.example/", "A");
    w.browser.busy = true;
    w.typeAndEnter("lento.example");
    // While the next page loads, the person types something else and thinks better of it.
    w.entry().grab_focus();
    w.type("xyz");
    w.key(GDK_KEY_Escape);
    EXPECT_EQ(w.box().get_entry_text(), "http://a.example/");
    EXPECT_TRUE(w.browser.view().is_focus());
    // Nothing is asked of the control: the load goes on.
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:lento.example"});
    EXPECT_TRUE(w.timer().enabled());
}

TEST(frmBrowserKeys, EscInTheAddressBoxBeforeAnyPagePutsBackItsText)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.entry().grab_focus();
    w.type("xyz");
    w.key(GDK_KEY_Escape);
    // With no page loaded there is no address to put back, and the box returns to the text it had
    // at the start.
    EXPECT_EQ(w.box().get_entry_text(), "Combo1");
    EXPECT_TRUE(w.browser.view().is_focus());
    EXPECT_TRUE(w.browser.calls.empty());
}

TEST(frmBrowserKeys, FailingBusyOnEscIsReported)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // Esc in the page first asks the control whether it is busy. When that question fails the
    // error is reported and no Stop follows.
    w.browser.failing = {"Busy"};
    w.browser.view().grab_focus();
    w.key(GDK_KEY_Escape);
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_EQ(w.reporter.reports, Strings{"Busy failed"});
}

// --- What the address box and the page keep --------------------------------------------------

TEST(frmBrowserKeys, TypingInTheAddressBoxIsNoShortcut)
{
    for (const Lock &lock : Locks) {
        BrowserWindow w;
        ASSERT_TRUE(w.load());
        w.entry().grab_focus();
        w.entry().set_text("");
        // Letters and signs of the shortcuts, typed without Ctrl or Alt.
        for (const guint keyval : {GDK_KEY_r, GDK_KEY_f, GDK_KEY_l, GDK_KEY_d, GDK_KEY_p, GDK_KEY_0,
                                   GDK_KEY_plus, GDK_KEY_minus, GDK_KEY_equal})
            w.key(withLock(keyval, lock.state), lock.state);
        // Caps Lock changes just the five letters; the digit and the signs have no upper case, so
        // the two expected texts differ in "rfldp" alone.
        const bool caps = lock.state & GDK_LOCK_MASK;
        EXPECT_EQ(w.box().get_entry_text(), caps ? "RFLDP0+-=" : "rfldp0+-=") << lock.name;
        EXPECT_TRUE(w.browser.calls.empty()) << lock.name;
        EXPECT_FALSE(w.timer().enabled()) << lock.name;
        EXPECT_TRUE(w.entry().is_focus()) << lock.name;
        // The plain f, the letter of Ctrl+F, must not have opened the find window.
        EXPECT_EQ(w.form->findWindow(), nullptr) << lock.name;
    }
}

TEST(frmBrowserKeys, EnterInTheAddressBoxStillNavigates)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.key(GDK_KEY_i, Alt);
    ASSERT_TRUE(w.entry().is_focus());
    w.type("città");
    w.key(GDK_KEY_Return);
    EXPECT_EQ(w.browser.calls, Strings{"Navigate:città"});
}

TEST(frmBrowserKeys, PlainKeysInThePageAreThePage)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    w.browser.view().grab_focus();
    // Left and Home are here too: they are shortcuts with Alt and belong to the page without it.
    for (const guint keyval : {GDK_KEY_r, GDK_KEY_f, GDK_KEY_l, GDK_KEY_d, GDK_KEY_p, GDK_KEY_0,
                               GDK_KEY_plus, GDK_KEY_minus, GDK_KEY_Left, GDK_KEY_Home})
        w.key(keyval);
    BrowserWindow::runFor(30ms);
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_FALSE(w.timer().enabled());
    EXPECT_TRUE(w.browser.view().is_focus());
}

using FocusKey = trelvane::test::KeyCase<>;

class FocusAddressKey : public testing::TestWithParam<FocusKey> {};

// Tries the key under four lock states, from the page and from the box, with a new window for each
// of the eight rounds.
TEST_P(FocusAddressKey, SelectsTheWholeAddress)
{
    const FocusKey &k = GetParam();
    for (const Lock &lock : Locks) {
        for (const bool fromBox : {false, true}) {
            BrowserWindow w;
            ASSERT_TRUE(w.load());
            w.browser.completeLoad("http://ultimo.example/", "U");
            if (fromBox) {
                w.entry().grab_focus();
                // A caret in the middle with nothing selected: the key must select the whole
                // address even when the box already has the keyboard.
                w.entry().select_region(3, 3);
            } else {
                w.browser.view().grab_focus();
            }
            w.key(withLock(k.keyval, lock.state), k.state | lock.state);
            ASSERT_TRUE(w.entry().is_focus()) << lock.name;
            int start = 0;
            int end = 0;
            ASSERT_TRUE(w.entry().get_selection_bounds(start, end)) << lock.name;
            EXPECT_EQ(start, 0) << lock.name;
            EXPECT_EQ(end, 22) << lock.name;
            w.type("x");
            EXPECT_EQ(w.box().get_entry_text(), "x") << lock.name;
            EXPECT_TRUE(w.browser.calls.empty()) << lock.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, FocusAddressKey,
                         testing::Values(FocusKey{"Ctrl+L", GDK_KEY_l, Ctrl},
                                         FocusKey{"Alt+D", GDK_KEY_d, Alt},
                                         FocusKey{"F6", GDK_KEY_F6, NoModifier}),
                         [](const auto &info) { return std::to_string(info.index); });

TEST(frmBrowserKeys, KeysInAnotherWindowOfTheProgramAreNotTheBrowsers)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // The dialog is modal and transient for the browser window, but it is a window of its own, and
    // the keys below are delivered to it.
    Gtk::Dialog dialog("Domanda", *w.form, true);
    Gtk::Entry entry;
    dialog.get_content_area()->add(entry);
    dialog.show_all();
    ASSERT_TRUE(waitUntil([&] { return dialog.get_mapped(); }));
    giveFocus(dialog);
    entry.grab_focus();
    for (const auto &[keyval, state] :
         {std::pair{GDK_KEY_F5, NoModifier}, std::pair{GDK_KEY_r, Ctrl},
          std::pair{GDK_KEY_Left, Alt}, std::pair{GDK_KEY_l, Ctrl}, std::pair{GDK_KEY_f, Ctrl},
          std::pair{GDK_KEY_p, Ctrl}, std::pair{GDK_KEY_plus, Ctrl},
          std::pair{GDK_KEY_F3, NoModifier}, std::pair{GDK_KEY_F11, NoModifier}})
        pressKey(dialog, keyval, state);
    BrowserWindow::runFor(30ms);
    EXPECT_TRUE(w.browser.calls.empty());
    EXPECT_FALSE(w.timer().enabled());
    EXPECT_EQ(w.form->findWindow(), nullptr);
    // Ctrl+L in the dialog must not have moved the keyboard to the address box.
    EXPECT_FALSE(w.entry().is_focus());
}

// --- The find window ---------------------------------------------------------------------------

struct FindWindow {
    BrowserWindow w;
    // A reference into w, so w must be declared before it: members are initialized in the order of
    // their declaration.
    FakePageSearch &search = w.browser.pageSearch;

    // Usable once the find window exists; before that findWindow() is null, which is why open()
    // checks it first.
    frmFind &window() { return *w.form->findWindow(); }
    // Opens the find window with Ctrl+F and gives it the keyboard.
    ::testing::AssertionResult open()
    {
        w.browser.view().grab_focus();
        w.key(GDK_KEY_f, Ctrl);
        if (!w.form->findWindow())
            return ::testing::AssertionFailure() << "no find window";
        if (!waitUntil([&] { return window().get_mapped(); }))
            return ::testing::AssertionFailure() << "the find window did not show";
        // The keyboard can be given to the window once it is mapped, and the events drained next
        // let the focus settle before the first key is sent.
        giveFocus(window());
        trelvane::test::drainEvents();
        return ::testing::AssertionSuccess();
    }
    // Sends the key to the find window; w.key() sends it to the browser window behind.
    void key(guint keyval, GdkModifierType state = NoModifier)
    {
        pressKey(window(), keyval, state);
    }
    std::string result() { return window().lblResult.get_text(); }
};

TEST(frmFind, OpensOverTheBrowserWindow)
{
    FindWindow f;
    ASSERT_TRUE(f.w.load());
    ASSERT_TRUE(f.open());
    frmFind &find = f.window();
    EXPECT_EQ(find.get_title(), "Trova");
    EXPECT_EQ(find.get_transient_for(), f.w.form.get());
    EXPECT_FALSE(find.get_modal());
    EXPECT_FALSE(find.get_resizable());
    EXPECT_EQ(find.get_type_hint(), Gdk::WINDOW_TYPE_HINT_DIALOG);
    EXPECT_TRUE(find.txtFind.is_focus());
    EXPECT_EQ(static_cast<Gtk::Label *>(find.cmdNext.get_child())->get_text(), "Avanti");
    EXPECT_EQ(static_cast<Gtk::Label *>(find.cmdPrevious.get_child())->get_text(), "Indietro");
    EXPECT_EQ(static_cast<Gtk::Label *>(find.chkMatchCase.get_child())->get_text(),
              "Maiuscole/minuscole");
    EXPECT_FALSE(find.chkMatchCase.get_active());
    EXPECT_EQ(f.result(), "");
    // Opening the window asks nothing of the search yet.
    EXPECT_TRUE(f.search.calls.empty());
    EXPECT_TRUE(f.w.browser.calls.empty());
}

TEST(frmFind, EnterNextPreviousAndLetterCase)
{
    FindWindow f;
    ASSERT_TRUE(f.w.load());
    ASSERT_TRUE(f.open());
    frmFind &find = f.window();
    trelvane::test::typeText(find, "gatto");
    EXPECT_EQ(find.txtFind.get_text(), "gatto");
    f.key(GDK_KEY_Return);
    // Typing five letters made no call, and Enter made one. The record ends with the state of the
    // letter case box, 0 for off and 1 for on.
    EXPECT_EQ(f.search.calls, Strings{"find:gatto:0"});
    // The answer carries the current match and the number of matches, shown as "1 di 5"; 0 and 0
    // give "Nessun risultato" further down.
    f.search.answer(1, 5);
    EXPECT_EQ(f.result(), "1 di 5");

    find.cmdNext.clicked();
    f.search.answer(2, 5);
    EXPECT_EQ(f.result(), "2 di 5");
    // Text and letter case are those of the last search, so Enter steps to the next match instead
    // of searching again.
    f.key(GDK_KEY_Return);
    find.cmdPrevious.clicked();
    EXPECT_EQ(f.search.calls, (Strings{"find:gatto:0", "findNext", "findNext", "findPrevious"}));

    // A new letter case is a new search.
    find.chkMatchCase.set_active(true);
    // Ticking the box searches at once, with no need for Enter or a button.
    EXPECT_EQ(f.search.calls.back(), "find:gatto:1");
    f.search.answer(0, 0);
    EXPECT_EQ(f.result(), "Nessun risultato");
    // A search without results still counts as made: Next steps in it and does not start it over.
    find.cmdNext.clicked();
    EXPECT_EQ(f.search.calls.back(), "findNext");

    // So is a new text; backwards from the start is the last match.
    find.txtFind.set_text("cane");
    find.cmdPrevious.clicked();
    // One click on Previous after the new text leads to two calls: the search, which starts at the
    // first match, and the step back from it.
    EXPECT_EQ(f.search.calls, (Strings{"find:gatto:0", "findNext", "findNext", "findPrevious",
                                       "find:gatto:1", "findNext", "find:cane:1", "findPrevious"}));
    EXPECT_TRUE(f.w.browser.calls.empty());
    EXPECT_TRUE(f.w.reporter.reports.empty());
}

// Enter and both buttons do nothing while there is no text, so no empty search reaches the
// control.
TEST(frmFind, EmptyTextFindsNothing)
{
    FindWindow f;
    ASSERT_TRUE(f.w.load());
    ASSERT_TRUE(f.open());
    f.key(GDK_KEY_Return);
    f.window().cmdNext.clicked();
    f.window().cmdPrevious.clicked();
    EXPECT_TRUE(f.search.calls.empty());
}

TEST(frmFind, EscClosesAndClearsTheHighlighting)
{
    FindWindow f;
    ASSERT_TRUE(f.w.load());
    ASSERT_TRUE(f.open());
    f.window().txtFind.set_text("gatto");
    f.key(GDK_KEY_Return);
    f.key(GDK_KEY_Escape);
    // Closing ends the search with finish, which takes the highlighting away. The window is
    // hidden, not destroyed, so it can be used again below.
    EXPECT_EQ(f.search.calls, (Strings{"find:gatto:0", "finish"}));
    EXPECT_FALSE(f.window().get_visible());
    // Ctrl+F opens it again with the text kept and selected. Checked before the main loop runs:
    // another program that takes the X selection would clear the entry's.
    f.w.browser.view().grab_focus();
    f.w.key(GDK_KEY_f, Ctrl);
    EXPECT_TRUE(f.window().get_visible());
    EXPECT_EQ(f.window().txtFind.get_text(), "gatto");
    int start = 0;
    int end = 0;
    ASSERT_TRUE(f.window().txtFind.get_selection_bounds(start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    EXPECT_TRUE(f.w.browser.calls.empty());
}

TEST(frmFind, ClosingTheWindowClearsTheHighlighting)
{
    FindWindow f;
    ASSERT_TRUE(f.w.load());
    ASSERT_TRUE(f.open());
    f.window().txtFind.set_text("gatto");
    f.window().cmdNext.clicked();
    GdkEvent *event = gdk_event_new(GDK_DELETE);
    // gdk_event_free releases the event's reference to its window, so the event must be given one
    // of its own; without it the find window's GDK window would lose a reference that others hold.
    event->any.window = GDK_WINDOW(g_object_ref(f.window().get_window()->gobj()));
    // The event is handled before this call returns, so the checks need no wait.
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_EQ(f.search.calls, (Strings{"find:gatto:0", "finish"}));
    EXPECT_FALSE(f.window().get_visible());
    // The close request hides the window as Esc does; the form keeps it, with its text, for the
    // next time.
    EXPECT_NE(f.w.form->findWindow(), nullptr);
}

TEST(frmFind, F3InTheBrowserOpensTheWindowUntilATextIsSearched)
{
    // With no text searched yet there is nothing to step through, so F3 and Shift+F3 both open the
    // window and make no search.
    for (const GdkModifierType state : {NoModifier, Shift}) {
        FindWindow f;
        ASSERT_TRUE(f.w.load());
        f.w.browser.view().grab_focus();
        f.w.key(GDK_KEY_F3, state);
        ASSERT_NE(f.w.form->findWindow(), nullptr);
        EXPECT_TRUE(waitUntil([&] { return f.window().get_mapped(); }));
        EXPECT_TRUE(f.search.calls.empty());
    }
}

TEST(frmFind, F3AndShiftF3StepFromTheBrowserAndFromTheWindow)
{
    FindWindow f;
    ASSERT_TRUE(f.w.load());
    ASSERT_TRUE(f.open());
    f.window().txtFind.set_text("gatto");
    f.key(GDK_KEY_Return);
    f.key(GDK_KEY_F3);
    f.key(GDK_KEY_F3, Shift);
    // The find window is still open, but these two keys go to the browser window, which steps the
    // same search.
    f.w.browser.view().grab_focus();
    f.w.key(GDK_KEY_F3);
    f.w.key(GDK_KEY_F3, Shift);
    EXPECT_EQ(f.search.calls,
              (Strings{"find:gatto:0", "findNext", "findPrevious", "findNext", "findPrevious"}));
    // Once closed, the highlighting is gone: the next step finds anew, the window stays closed.
    f.key(GDK_KEY_Escape);
    f.search.calls.clear();
    f.w.key(GDK_KEY_F3);
    f.w.key(GDK_KEY_F3);
    // The first F3 searches for the kept text again and makes no step of its own; the second one
    // steps to the next match.
    EXPECT_EQ(f.search.calls, (Strings{"find:gatto:0", "findNext"}));
    EXPECT_FALSE(f.window().get_visible());
    EXPECT_TRUE(f.w.browser.calls.empty());
}

TEST(frmFind, TheBrowsersShortcutsDoNotWorkInIt)
{
    FindWindow f;
    ASSERT_TRUE(f.w.load());
    ASSERT_TRUE(f.open());
    f.window().txtFind.set_text("");
    f.key(GDK_KEY_F5);
    f.key(GDK_KEY_Left, Alt);
    f.key(GDK_KEY_plus, Ctrl);
    trelvane::test::typeText(f.window(), "r0");
    // Leaves time for a late command to show. F5, Alt+Left and Ctrl++ must reach no control from
    // here, and the plain letters must go into the find box.
    BrowserWindow::runFor(30ms);
    EXPECT_TRUE(f.w.browser.calls.empty());
    EXPECT_EQ(f.window().txtFind.get_text(), "r0");
}

TEST(frmFind, NoWindowWhenTheControlCannotSearch)
{
    BrowserWindow w;
    ASSERT_TRUE(w.load());
    // Without a search in the control, Ctrl+F, F3 and Shift+F3 do nothing: no window is made, and
    // this is not reported as an error.
    w.browser.canSearch = false;
    for (const auto &[keyval, state] :
         {std::pair{GDK_KEY_f, Ctrl}, std::pair{GDK_KEY_F3, NoModifier},
          std::pair{GDK_KEY_F3, Shift}})
        w.key(keyval, state);
    EXPECT_EQ(w.form->findWindow(), nullptr);
    EXPECT_TRUE(w.reporter.reports.empty());
}

} // namespace
