// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window's shortcuts with the real engine (its sandbox on), pages from a server on
// 127.0.0.1: history, zoom, Esc and the page, printing, finding. Keys are delivered in-process.
#include "BrowserWindowOnEngine.h"
#include "EngineTestSupport.h"

#include "browser/frmBrowser.h"
#include "browser/frmFind.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <chrono>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using trelvane::test::evaluate;
using trelvane::test::waitUntil;

namespace {

// Stands for a key pressed alone, and is the default of key(); GdkModifierType has no enumerator
// of its own for zero, hence the cast.
constexpr auto NoModifier = GdkModifierType(0);
constexpr auto Ctrl = GDK_CONTROL_MASK;
// GDK calls this modifier Mod1; it is normally the Alt key.
constexpr auto Alt = GDK_MOD1_MASK;

// Adds to the engine fixture the gestures of a user and the waits that follow them. A test loads
// with go(), waits with captionIs() until the window has settled, sets the focus, and only then
// sends the key it is about.
class BrowserKeysEngine : public BrowserWindowOnEngine {
protected:
    Gtk::Entry &entry() { return *form->cboAddress.get_entry(); }

    // The key is handed to the window and not to a widget, so the focus at that moment matters:
    // the tests call focusPage() or grab_focus() first.
    void key(guint keyval, GdkModifierType state = NoModifier)
    {
        trelvane::test::pressKey(*form, keyval, state);
    }
    // The user types the address in the box and presses Enter.
    void go(const std::string &address)
    {
        // Without the focus, Enter would go to whatever had it, for instance the page of the
        // previous load.
        entry().grab_focus();
        entry().set_text(address);
        key(GDK_KEY_Return);
    }
    // Waits until the polling has ended with that caption.
    ::testing::AssertionResult captionIs(const std::string &caption,
                                         std::chrono::milliseconds timeout = 20s)
    {
        // Both conditions are needed: a caption can already be right while the polling still runs,
        // and the timer can be off before a load has begun.
        if (waitUntil([&] { return !form->timTimer.enabled() && form->get_title() == caption; },
                      timeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "caption \"" << form->get_title() << "\", timer " << form->timTimer.enabled()
               << ", expected \"" << caption << '"';
    }
    // The keys that the page's own keydown handler has seen, in order.
    std::string pageText()
    {
        // An empty string means that no key was recorded; "?" means that the script gave no value,
        // so the two are not confused. Each key is followed by a space, so a and b read "a b ".
        return evaluate(view(), "document.body.dataset.keys || ''").value_or("?");
    }
};

TEST_F(BrowserKeysEngine, AltLeftAfterTwoLoadsGoesBackAndAltRightForward)
{
    server.addPage("/a.html", "<title>A</title><p>a</p>");
    server.addPage("/b.html", "<title>B</title><p>b</p>");
    go(server.url("/a.html"));
    ASSERT_TRUE(captionIs("A"));
    go(server.url("/b.html"));
    // The second page must be in place before Alt+Left, or there would be no history entry to go
    // back from.
    ASSERT_TRUE(captionIs("B"));
    // From the page, and then from the address box: the box keeps the key for no one.
    key(GDK_KEY_Left, Alt);
    ASSERT_TRUE(captionIs("A"));
    EXPECT_EQ(browser().LocationURL(), server.url("/a.html"));
    entry().grab_focus();
    key(GDK_KEY_Right, Alt);
    ASSERT_TRUE(captionIs("B"));
    EXPECT_EQ(browser().LocationURL(), server.url("/b.html"));
}

TEST_F(BrowserKeysEngine, F5ReloadsAndCtrlF5AsksTheServerAgain)
{
    server.addPage("/a.html", "<title>A</title><p>a</p>");
    go(server.url("/a.html"));
    ASSERT_TRUE(captionIs("A"));
    browser().focusPage();
    key(GDK_KEY_F5);
    // The caption is already "A" from the first load, so captionIs() alone could pass before the
    // reload starts. The request count shows that it did: 1 for the load, 2 after F5, 3 after
    // Ctrl+F5.
    EXPECT_TRUE(waitUntil([&] { return server.requests("/a.html") == 2; }));
    ASSERT_TRUE(captionIs("A"));
    key(GDK_KEY_F5, Ctrl);
    EXPECT_TRUE(waitUntil([&] { return server.requests("/a.html") == 3; }));
    ASSERT_TRUE(captionIs("A"));
    const auto request = server.lastRequest("/a.html");
    ASSERT_TRUE(request);
    // Both keys send a request, so the count cannot tell them apart. For Ctrl+F5 the header of the
    // third request is checked too.
    EXPECT_EQ(request->header("Cache-Control"), "no-cache");
}

// Each step is 0.1 and Ctrl+0 returns to 1: the levels run 1.0, 1.1, 1.2, 1.0, 0.9, 1.0, 1.1.
// EXPECT_DOUBLE_EQ allows for the rounding that repeated steps of 0.1 leave.
TEST_F(BrowserKeysEngine, ZoomSteps)
{
    server.addPage("/a.html", "<title>A</title><p>a</p>");
    go(server.url("/a.html"));
    ASSERT_TRUE(captionIs("A"));
    browser().focusPage();
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 1.0);
    key(GDK_KEY_plus, GdkModifierType(Ctrl | GDK_SHIFT_MASK));
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 1.1);
    key(GDK_KEY_equal, Ctrl);
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 1.2);
    key(GDK_KEY_0, Ctrl);
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 1.0);
    key(GDK_KEY_minus, Ctrl);
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 0.9);
    key(GDK_KEY_KP_Add, Ctrl);
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 1.0);
    // The page is laid out larger: fewer CSS pixels fit across the view.
    const std::string width = evaluate(view(), "innerWidth").value_or("?");
    key(GDK_KEY_KP_Add, Ctrl);
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 1.1);
    // The layout follows the zoom level later, in the engine's own process, so the width is
    // polled. At 1.1 a view 800 pixels wide would show about 727, well past the margin of 10.
    EXPECT_TRUE(waitUntil([&] {
        return std::stod(evaluate(view(), "innerWidth").value_or("0")) < std::stod(width) - 10;
    })) << width
        << " " << evaluate(view(), "innerWidth").value_or("?");
}

// Pages that record the keys that reach them; the second keeps Esc for itself.
constexpr const char *KeysPage = "<title>Tasti</title><body><script>"
                                 "addEventListener('keydown', e => { document.body.dataset.keys = "
                                 "(document.body.dataset.keys || '') + e.key + ' '; });"
                                 "</script></body>";
// The key is recorded before preventDefault(), so a test can tell a key that the page used from
// one that never arrived.
constexpr const char *EscPage = "<title>Esc</title><body><script>"
                                "addEventListener('keydown', e => { document.body.dataset.keys = "
                                "(document.body.dataset.keys || '') + e.key + ' '; if (e.key == "
                                "'Escape') e.preventDefault(); });"
                                "</script></body>";

TEST_F(BrowserKeysEngine, EscInThePageStopsALoad)
{
    server.addPage("/a.html", KeysPage);
    // The answer is held back long enough for Esc to reach the old page, which stays in the view
    // until the new one begins to arrive.
    server.addPage("/slow.html", "<title>Lenta</title>", 10s);
    go(server.url("/a.html"));
    ASSERT_TRUE(captionIs("Tasti"));
    go(server.url("/slow.html"));
    ASSERT_TRUE(waitUntil([&] { return form->get_title() == "Elaborazione in corso..."; }));
    browser().focusPage();
    key(GDK_KEY_Escape);
    // The page saw the key and left it; the window stopped the load, as its Stop button does.
    ASSERT_TRUE(waitUntil([&] { return !browser().Busy(); }, 20s));
    EXPECT_FALSE(form->timTimer.enabled());
    // Busy() would also turn false if the slow page arrived within the wait. The old caption, and
    // not "Lenta", shows that the load was stopped.
    EXPECT_EQ(form->get_title(), "Tasti");
    EXPECT_EQ(pageText(), "Escape ");
    EXPECT_EQ(browser().LocationURL(), server.url("/a.html"));
}

TEST_F(BrowserKeysEngine, EscThatThePageUsesDoesNotStop)
{
    server.addPage("/esc.html", EscPage);
    server.addPage("/slow.html", "<title>Lenta</title>", 3s);
    go(server.url("/esc.html"));
    ASSERT_TRUE(captionIs("Esc"));
    go(server.url("/slow.html"));
    ASSERT_TRUE(waitUntil([&] { return form->get_title() == "Elaborazione in corso..."; }));
    browser().focusPage();
    key(GDK_KEY_Escape);
    // The page must have seen Esc before Busy() is checked; otherwise the load might be going on
    // only because the key was still on its way.
    ASSERT_TRUE(waitUntil([&] { return pageText() == "Escape "; }, 20s));
    EXPECT_TRUE(browser().Busy());
    EXPECT_TRUE(form->timTimer.enabled());
    // The load goes on to its end.
    EXPECT_TRUE(captionIs("Lenta"));
}

TEST_F(BrowserKeysEngine, ShortcutsDoNotReachThePageButTypingDoes)
{
    server.addPage("/a.html", KeysPage);
    go(server.url("/a.html"));
    ASSERT_TRUE(captionIs("Tasti"));
    browser().focusPage();
    key(GDK_KEY_l, Ctrl);
    // Checked without waiting: the shortcut has to act within the key press itself.
    ASSERT_TRUE(entry().is_focus());
    browser().focusPage();
    key(GDK_KEY_plus, Ctrl);
    key(GDK_KEY_0, Ctrl);
    // The letters come after the shortcuts, so a shortcut that leaked into the page would stand
    // before them and the exact comparison with "a b " would fail.
    trelvane::test::typeText(*form, "ab");
    EXPECT_TRUE(waitUntil([&] { return pageText() == "a b "; })) << pageText();
}

TEST_F(BrowserKeysEngine, CtrlPOpensThePrintDialogAndReturnsWhenItCloses)
{
    server.addPage("/a.html", "<title>A</title><p>da stampare</p>");
    go(server.url("/a.html"));
    ASSERT_TRUE(captionIs("A"));
    browser().focusPage();
    bool seen = false;
    bool transient = false;
    // The dialog runs in a loop of its own, inside the key press: closed from there.
    sigc::connection closer = Glib::signal_timeout().connect(
        [&] {
            // The list belongs to the caller and is freed below; the windows in it do not.
            GList *toplevels = gtk_window_list_toplevels();
            for (GList *item = toplevels; item; item = item->next) {
                auto *window = GTK_WIDGET(item->data);
                if (std::string(G_OBJECT_TYPE_NAME(window)) != "GtkPrintUnixDialog" ||
                    !gtk_widget_get_mapped(window))
                    continue;
                seen = true;
                // Read before the response, which may do away with the dialog.
                transient = gtk_window_get_transient_for(GTK_WINDOW(window)) == form->gobj();
                gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
            }
            g_list_free(toplevels);
            // True keeps the timeout going every 50 ms until the dialog has been found and
            // cancelled.
            return !seen;
        },
        50);
    key(GDK_KEY_p, Ctrl);
    // If no dialog appeared the timeout is still active, and it refers to local variables of this
    // test.
    closer.disconnect();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(transient);
    // The window goes on working.
    key(GDK_KEY_plus, Ctrl);
    EXPECT_DOUBLE_EQ(browser().zoomLevel(), 1.1);
}

TEST_F(BrowserKeysEngine, FindWindowCountsAndSteps)
{
    server.addPage("/gatti.html", "<title>Gatti</title><p>gatto</p><p>cane</p><p>Gatto</p>"
                                  "<p>GATTO</p>");
    go(server.url("/gatti.html"));
    ASSERT_TRUE(captionIs("Gatti"));
    browser().focusPage();
    key(GDK_KEY_f, Ctrl);
    ASSERT_NE(form->findWindow(), nullptr);
    // The reference is used to the end of the test, even after Esc, so the find window must be
    // hidden and not destroyed.
    trelvane::frmFind &find = *form->findWindow();
    ASSERT_TRUE(waitUntil([&] { return find.get_mapped(); }));
    trelvane::test::giveFocus(find);
    ASSERT_TRUE(find.txtFind.is_focus());
    trelvane::test::typeText(find, "gatto");
    trelvane::test::pressKey(find, GDK_KEY_Return);
    // The search ignores case at first: gatto, Gatto and GATTO make three.
    EXPECT_TRUE(waitUntil([&] { return find.lblResult.get_text() == "1 di 3"; }));
    trelvane::test::pressKey(find, GDK_KEY_F3);
    EXPECT_TRUE(waitUntil([&] { return find.lblResult.get_text() == "2 di 3"; }));
    // From 2 the first click goes to 1 and the second wraps round to 3.
    find.cmdPrevious.clicked();
    find.cmdPrevious.clicked();
    EXPECT_TRUE(waitUntil([&] { return find.lblResult.get_text() == "3 di 3"; }));
    // Only the lower-case gatto is left. No key or button follows, so the change of the box must
    // itself repeat the search.
    find.chkMatchCase.set_active(true);
    EXPECT_TRUE(waitUntil([&] { return find.lblResult.get_text() == "1 di 1"; }));
    find.txtFind.set_text("topo");
    find.cmdNext.clicked();
    EXPECT_TRUE(waitUntil([&] { return find.lblResult.get_text() == "Nessun risultato"; }));
    trelvane::test::pressKey(find, GDK_KEY_Escape);
    EXPECT_FALSE(find.get_visible());
}

} // namespace
