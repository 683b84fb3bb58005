// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's life on the real engine, its sandbox on: the orders of events that a slow machine,
// a page that asks to stay, a page whose script never returns and a page that keeps asking bring.
#include "BrowserFixture.h"
#include "FindWidget.h"
#include "PageDialogs.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/dialog.h>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

const char *const PageA = "<html><head><title>Pagina A</title></head><body>A</body></html>";
const char *const PageB = "<html><head><title>Pagina B</title></head><body>B</body></html>";
const char *const AskToStay = "<html><head><title>Resta</title></head><body><input id='f'>"
                              "<script>addEventListener('beforeunload', e => { "
                              "e.preventDefault(); e.returnValue = ''; });</script></body></html>";
const char *const KeepsAsking = "<html><head><title>Chiede</title></head><body><script>"
                                "onload = () => { while (!confirm('Ancora?')) {} }"
                                "</script></body></html>";

class PageLifeTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        server.addPage("/a.html", PageA);
        server.addPage("/b.html", PageB);
    }

    std::string refusedAddress() const
    {
        return "127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/x";
    }

    // The page shows: a page that never returns never ends loading.
    bool committed()
    {
        return waitUntil(
            [&] { return browser().pageLoad().state() == PageLoad::State::Committed; });
    }

    // Its load event has come, and its script runs for good.
    bool looping()
    {
        return waitUntil([&] { return server.looping("/loop.html"); });
    }

    // The page has the keyboard and something typed: the engine asks before leaving it.
    void typeIntoThePage()
    {
        ASSERT_TRUE(evaluate(view(), "document.getElementById('f').focus(); "
                                     "document.execCommand('insertText', false, 'abc'); 1"));
    }
};

} // namespace

// On a slow machine the address typed as soon as the window shows meets the empty document that
// starts the web process, still on its way.
TEST(PageLifeAtStart, AddressAskedForWhileTheEngineStartsIsShownAndEndsNotBusy)
{
    TestHttpServer server;
    server.addPage("/a.html", PageA);
    RecordingReporter reporter;
    WebEngine engine("trelvane");
    WebKitBrowser browser(engine, reporter);
    Gtk::Window window;
    window.set_default_size(640, 480);
    window.add(browser.widget());
    window.show_all();
    // The view is made, and the start-up document asked for, in the same turn of the main loop.
    ASSERT_TRUE(waitUntil(
        [&] { return !dynamic_cast<Gtk::Container &>(browser.widget()).get_children().empty(); }));
    ASSERT_TRUE(webkit_web_view_is_loading(browser.view()));
    browser.Navigate(server.typed("/a.html"));
    ASSERT_TRUE(waitUntil([&] { return !browser.Busy() && browser.LocationName() == "Pagina A"; }))
        << "busy " << browser.Busy() << ", shows \"" << browser.LocationName() << '"';
    EXPECT_EQ(browser.LocationURL(), server.url("/a.html"));
    EXPECT_EQ(server.requests("/a.html"), 1);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(PageLifeTest, LeavingForALoadThatFailsIsAskedOnceAndTheWindowGoesOn)
{
    server.addPage("/ask.html", AskToStay);
    browser().Navigate(server.typed("/ask.html"));
    ASSERT_TRUE(shows("Resta"));
    typeIntoThePage();
    const std::string refused = refusedAddress();
    browser().Navigate(refused);
    Gtk::Dialog *question = waitForDialog("LeavePageQuestion");
    ASSERT_NE(question, nullptr);
    question->response(Gtk::RESPONSE_OK);
    // Our page about the failure takes the page's place without asking a second time.
    ASSERT_TRUE(shows("Impossibile aprire la pagina"));
    EXPECT_EQ(shownWindow("LeavePageQuestion"), nullptr);
    EXPECT_EQ(browser().LocationURL(), "http://" + refused);
    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(shows("Pagina B"));
    browser().Refresh();
    ASSERT_TRUE(waitUntil([&] { return server.requests("/b.html") == 2; }));
    ASSERT_TRUE(shows("Pagina B"));
}

TEST_F(PageLifeTest, StayingOnThePageEndsTheBusyStateAndTheNextAddressLoads)
{
    server.addPage("/ask.html", AskToStay);
    browser().Navigate(server.typed("/ask.html"));
    ASSERT_TRUE(shows("Resta"));
    typeIntoThePage();
    browser().Navigate(refusedAddress());
    Gtk::Dialog *question = waitForDialog("LeavePageQuestion");
    ASSERT_NE(question, nullptr);
    question->response(Gtk::RESPONSE_CANCEL);
    ASSERT_TRUE(shows("Resta"));
    EXPECT_EQ(browser().LocationURL(), server.url("/ask.html"));
    // The engine goes on looking busy with the address refused: a new one goes all the same.
    browser().Navigate(server.typed("/b.html"));
    question = waitForDialog("LeavePageQuestion");
    ASSERT_NE(question, nullptr);
    question->response(Gtk::RESPONSE_OK);
    ASSERT_TRUE(shows("Pagina B"));
}

TEST_F(PageLifeTest, PageWhoseScriptNeverReturnsIsEndedForTheNextAddress)
{
    server.addNeverReturningPage("/loop.html");
    browser().Navigate(server.typed("/loop.html"));
    ASSERT_TRUE(committed());
    ASSERT_TRUE(looping());
    ASSERT_TRUE(browser().Busy());
    // The engine finds that the page does not answer once it is asked for something.
    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(shows("Pagina B", 30s));
    EXPECT_EQ(shownWindow("NotRespondingQuestion"), nullptr);
    EXPECT_EQ(server.requests("/b.html"), 1);
}

TEST_F(PageLifeTest, StopAndHomeOnAPageThatNeverReturnsWork)
{
    server.addNeverReturningPage("/loop.html");
    browser().Navigate(server.typed("/loop.html"));
    ASSERT_TRUE(committed());
    ASSERT_TRUE(looping());
    browser().Stop();
    EXPECT_FALSE(browser().Busy());
    browser().Refresh();
    EXPECT_TRUE(browser().Busy());
    // Reloaded, in a new process, it hangs again; Stop ends the busy state again.
    ASSERT_TRUE(waitUntil([&] { return server.requests("/loop.html") == 2; }, 30s));
    ASSERT_TRUE(committed());
    browser().Stop();
    EXPECT_FALSE(browser().Busy());
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("Pagina A", 30s));
}

TEST_F(PageLifeTest, PageThatDoesNotAnswerIsPutToTheUserWhoCanEndIt)
{
    server.addNeverReturningPage("/loop.html");
    browser().Navigate(server.typed("/loop.html"));
    ASSERT_TRUE(committed());
    // A key that comes before the load event is taken at once: the page has not begun its loop.
    ASSERT_TRUE(looping());
    // A key typed into the page is something the engine waits for the page to take.
    browser().focusPage();
    GdkEvent *key = gdk_event_new(GDK_KEY_PRESS);
    key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view()))));
    key->key.keyval = GDK_KEY_a;
    key->key.send_event = TRUE;
    gdk_event_set_device(
        key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(GTK_WIDGET(view()), key);
    gdk_event_free(key);
    Gtk::Dialog *question = waitForDialog("NotRespondingQuestion", 30s);
    ASSERT_NE(question, nullptr);
    const std::vector<std::string> texts = shownTexts(*question);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "La pagina non risponde");
    EXPECT_NE(texts.back().find("127.0.0.1"), std::string::npos) << texts.back();
    question->response(Gtk::RESPONSE_OK);
    ASSERT_TRUE(shows("La pagina è stata interrotta"));
    EXPECT_EQ(browser().LocationURL(), server.url("/loop.html"));
    // The page is the user's again: another address loads.
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("Pagina A"));
}

TEST_F(PageLifeTest, PageThatKeepsAskingOnceSilencedCannotHoldTheWindow)
{
    server.addPage("/ask.html", KeepsAsking);
    browser().Navigate(server.typed("/ask.html"));
    // The second message offers to silence the page; once it is, the page asks on and on.
    Gtk::Dialog *message = waitForDialog("ScriptMessageDialog");
    ASSERT_NE(message, nullptr);
    message->response(Gtk::RESPONSE_CANCEL);
    ASSERT_TRUE(waitUntil([] {
        Gtk::Window *shown = shownWindow("ScriptMessageDialog");
        Gtk::Widget *silence = shown ? findWidget(*shown, "silence") : nullptr;
        return silence && silence->get_visible();
    }));
    message = waitForDialog("ScriptMessageDialog");
    named<Gtk::CheckButton>(*message, "silence").set_active(true);
    message->response(Gtk::RESPONSE_CANCEL);
    ASSERT_TRUE(waitUntil([] { return shownWindow("ScriptMessageDialog") == nullptr; }));
    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(shows("Pagina B", 30s));
}
