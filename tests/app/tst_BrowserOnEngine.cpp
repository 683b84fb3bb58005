// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window over the real web control and engine, against pages served on 127.0.0.1:
// what the caption and the busy timer show from the address box and the toolbar, pages that
// refuse to be left, renderers that die, moves inside a page, what the X server holds for the
// window, and many requests in a row. Keys are delivered in-process.
#include "EngineStarted.h"
#include "EngineTestSupport.h"
#include "KeyInput.h"
#include "RecordingReporter.h"
#include "TestHttpServer.h"
#include "WaitUntil.h"

#include "browser/frmBrowser.h"
#include "web/WebEngine.h"
#include "web/WebKitBrowser.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

namespace {

const std::string Busy = "Elaborazione in corso...";
// What the caption log marks while the timer polls.
const std::string Polling = " (timer)";

const char *const PageA = "<html><head><title>Pagina A</title></head><body>A</body></html>";
const char *const PageB = "<html><head><title>Pagina B</title></head><body>B</body></html>";
const char *const AskToStay = "<html><head><title>Resta</title></head><body><script>"
                              "addEventListener('beforeunload', e => { e.preventDefault(); "
                              "e.returnValue = ''; });</script></body></html>";
const char *const LongPage = "<html><head><title>Lunga</title></head><body>"
                             "<a id='down' href='#fine'>giù</a>"
                             "<div style='height:5000px'></div><p id='fine'>fine</p>"
                             "</body></html>";

class BrowserOnEngine : public testing::Test {
protected:
    void SetUp() override
    {
        server.addPage("/a.html", PageA);
        server.addPage("/b.html", PageB);
        server.addPage("/untitled.html", "<html><body>niente titolo</body></html>");
        server.addPage("/slow.html", "<html><head><title>Lenta</title></head></html>", 1500ms);
        server.addPage("/very-slow.html", "<html><head><title>Lentissima</title></head></html>",
                       10s);

        form.Load();
        ASSERT_TRUE(waitUntil([&] { return form.get_mapped() && form.get_window(); }));
        giveFocus(form);
        ASSERT_TRUE(waitForEngineStarted(control));
        form.property_title().signal_changed().connect(sigc::track_obj(
            [this] {
                const std::string caption = form.get_title() + (timerOn() ? Polling : "");
                if (events.empty() || events.back() != caption)
                    events.push_back(caption);
            },
            form));
    }

    void TearDown() override
    {
        EXPECT_TRUE(reporter.reports.empty()) << "failures reported: " << reporter.reports.front();
    }

    bool timerOn() const { return form.timTimer.enabled(); }
    std::string caption() const { return form.get_title(); }
    Gtk::Entry &entry() { return *form.cboAddress.get_entry(); }
    WebKitWebView *view() { return control.view(); }

    // The user puts the text in the box and presses Enter.
    void enter(const std::string &text)
    {
        entry().grab_focus();
        entry().set_text(text);
        pressKey(form, GDK_KEY_Return);
    }
    // A click on the toolbar's button with this key.
    void press(const std::string &key)
    {
        static_cast<Gtk::Button *>(form.tbToolBar.button(key)->get_child())->clicked();
    }

    // Waits until the timer has stopped and the caption shows the title.
    testing::AssertionResult showsTitle(const std::string &title,
                                        std::chrono::milliseconds timeout = 20s)
    {
        if (waitUntil([&] { return !timerOn() && caption() == title; }, timeout))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "caption \"" << caption() << "\", timer " << (timerOn() ? "on" : "off")
               << ", control " << (control.Busy() ? "busy" : "idle") << " at "
               << control.LocationURL() << "; expected \"" << title << "\" with the timer off";
    }

    // The entries of the address box's list, first to last.
    Strings entries()
    {
        Strings result;
        for (const auto &row : form.cboAddress.get_model()->children()) {
            Glib::ustring text;
            row.get_value(0, text);
            result.push_back(text);
        }
        return result;
    }

    bool pageHasTheKeyboard() { return gtk_widget_is_focus(GTK_WIDGET(view())); }

    // Declared before the window, so that the window's handlers never outlive them.
    TestHttpServer server;
    RecordingReporter reporter;
    // Each caption the window showed, in order, marked while the timer polled; the test may add
    // marks of its own in between.
    Strings events;
    WebEngine engine{"tst_BrowserOnEngine"};
    WebKitBrowser control{engine, reporter};
    frmBrowser form{control, reporter};
};

// The events from the first one equal to the mark on (all of them for an empty mark).
Strings since(const Strings &events, const std::string &mark)
{
    if (mark.empty())
        return events;
    const auto at = std::find(events.begin(), events.end(), mark);
    return Strings(at, events.end());
}

bool isBusy(const std::string &caption)
{
    return caption == Busy || caption == Busy + Polling;
}

// The busy caption first, while the timer polled, then never again; the title last.
// The caption that an event shows, whether or not the timer was polling then.
std::string shown(const std::string &event)
{
    return event.ends_with(Polling) ? event.substr(0, event.size() - Polling.size()) : event;
}

testing::AssertionResult busyThenTitle(const Strings &captions, const std::string &title)
{
    const auto firstIdle = std::find_if_not(captions.begin(), captions.end(), isBusy);
    if (captions.empty() || captions.front() != Busy + Polling || firstIdle == captions.end() ||
        std::any_of(firstIdle, captions.end(), isBusy) ||
        (captions.back() != title && captions.back() != title + Polling)) {
        testing::AssertionResult failure = testing::AssertionFailure();
        failure << "captions:";
        for (const std::string &c : captions)
            failure << " \"" << c << '"';
        return failure << "; expected the busy text, then never again, and \"" << title
                       << "\" last";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult neverBusy(const Strings &captions)
{
    for (const std::string &c : captions) {
        if (isBusy(c))
            return testing::AssertionFailure() << "the busy text showed";
    }
    return testing::AssertionSuccess();
}

} // namespace

// --- From the address box ---------------------------------------------------------------------

TEST_F(BrowserOnEngine, EnterLoadsTheTypedAddressAndShowsItsTitle)
{
    enter(server.typed("/a.html"));
    EXPECT_TRUE(timerOn());
    EXPECT_TRUE(control.Busy());
    ASSERT_TRUE(showsTitle("Pagina A"));
    EXPECT_EQ(control.LocationURL(), server.url("/a.html"));
    EXPECT_EQ(entry().get_text(), server.url("/a.html"));
    EXPECT_EQ(entries(), Strings{server.url("/a.html")});
    EXPECT_TRUE(pageHasTheKeyboard());
    EXPECT_FALSE(entry().is_focus());
    // The title is shown once the load ends; the tick that then stops polling writes the same
    // text again, which changes nothing.
    EXPECT_EQ(shown(events.back()), "Pagina A");
    EXPECT_FALSE(timerOn());
}

TEST_F(BrowserOnEngine, SlowPageShowsTheBusyCaptionWhileItLoadsThenItsTitle)
{
    enter(server.url("/slow.html"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/slow.html") == 1 && caption() == Busy; }));
    // The server holds its answer back for a while: the window stays busy all that time.
    runFor(300ms);
    EXPECT_EQ(caption(), Busy);
    EXPECT_TRUE(timerOn());
    EXPECT_TRUE(control.Busy());
    ASSERT_TRUE(showsTitle("Lenta"));
    EXPECT_FALSE(control.Busy());
    EXPECT_TRUE(busyThenTitle(events, "Lenta"));
}

TEST_F(BrowserOnEngine, PageWithoutTitleIsNamedByItsAddress)
{
    enter(server.typed("/untitled.html"));
    ASSERT_TRUE(showsTitle(server.url("/untitled.html")));
}

TEST_F(BrowserOnEngine, BlankAddressLoadsNothing)
{
    enter("   ");
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(showsTitle(""));
    EXPECT_FALSE(control.Busy());
    EXPECT_EQ(control.LocationURL(), "");
    EXPECT_TRUE(server.requestLog().empty());
}

TEST_F(BrowserOnEngine, AddressBoxListsVisitedAddressesLatestFirst)
{
    const std::string a = server.url("/a.html");
    const std::string b = server.url("/b.html");
    enter(server.typed("/a.html"));
    ASSERT_TRUE(showsTitle("Pagina A"));
    enter(server.typed("/b.html"));
    ASSERT_TRUE(showsTitle("Pagina B"));
    EXPECT_EQ(entries(), (Strings{b, a}));
    press("Back");
    ASSERT_TRUE(showsTitle("Pagina A"));
    EXPECT_EQ(entry().get_text(), a);
    EXPECT_EQ(entries(), (Strings{a, b}));
}

// --- From the toolbar -------------------------------------------------------------------------

TEST_F(BrowserOnEngine, BackForwardAndRefresh)
{
    enter(server.typed("/a.html"));
    ASSERT_TRUE(showsTitle("Pagina A"));
    enter(server.typed("/b.html"));
    ASSERT_TRUE(showsTitle("Pagina B"));

    press("Back");
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(showsTitle("Pagina A"));
    EXPECT_EQ(control.LocationURL(), server.url("/a.html"));
    press("Forward");
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(showsTitle("Pagina B"));
    EXPECT_EQ(control.LocationURL(), server.url("/b.html"));

    events.clear();
    press("Refresh");
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(waitUntil([&] { return server.requests("/b.html") == 2; }));
    ASSERT_TRUE(showsTitle("Pagina B"));
    EXPECT_EQ(entries(), (Strings{server.url("/b.html"), server.url("/a.html")}));
}

TEST_F(BrowserOnEngine, BackWithNoPageBeforeIsSkipped)
{
    // The control refuses; the window goes on, and the next tick ends the polling.
    press("Back");
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(showsTitle(""));
    press("Forward");
    ASSERT_TRUE(showsTitle(""));
}

TEST_F(BrowserOnEngine, StopEndsASlowLoadAndShowsThePageStillShown)
{
    enter(server.typed("/a.html"));
    ASSERT_TRUE(showsTitle("Pagina A"));
    enter(server.typed("/very-slow.html"));
    ASSERT_TRUE(
        waitUntil([&] { return server.requests("/very-slow.html") == 1 && caption() == Busy; }));
    events.clear();
    press("Stop");
    // At once, not at a later tick.
    EXPECT_FALSE(timerOn());
    EXPECT_FALSE(control.Busy());
    EXPECT_EQ(caption(), "Pagina A");
    runFor(200ms);
    EXPECT_EQ(caption(), "Pagina A");
    EXPECT_TRUE(neverBusy(events));
    EXPECT_EQ(control.LocationURL(), server.url("/a.html"));
}

TEST_F(BrowserOnEngine, HomeAsksForTheHomeAddressAndNothingLeavesThisMachine)
{
    // Every request goes to our own server as a proxy, which serves the home page itself.
    WebKitNetworkProxySettings *proxy =
        webkit_network_proxy_settings_new(server.url("").c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(
        webkit_web_context_get_website_data_manager(engine.context()),
        WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);
    // First make sure the proxy is in use: a request for our own server comes in the form that
    // a proxy is sent.
    server.addPage(server.url("/a.html"), PageA);
    enter(server.typed("/a.html"));
    ASSERT_TRUE(showsTitle("Pagina A"));
    ASSERT_EQ(server.requestLog().back().target, server.url("/a.html"));

    server.addPage("http://it.wikipedia.org/",
                   "<html><head><title>Wikipedia di prova</title></head></html>");
    press("Home");
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(showsTitle("Wikipedia di prova"));
    const TestHttpServer::Request home = server.requestLog().back();
    EXPECT_EQ(home.method, "GET");
    EXPECT_EQ(home.target, "http://it.wikipedia.org/");
    EXPECT_EQ(home.header("Host"), "it.wikipedia.org");
}

// --- Loads that do not go as asked --------------------------------------------------------------

TEST_F(BrowserOnEngine, PageThatAsksToStayKeepsItsTitleAndStopsPolling)
{
    server.addPage("/ask.html", AskToStay);
    enter(server.typed("/ask.html"));
    ASSERT_TRUE(showsTitle("Resta"));
    // The engine asks only on a page the user has touched.
    ASSERT_TRUE(evaluate(view(), "document.body.click()"));
    int asked = 0;
    control.setLeavePageQuestion([&] {
        ++asked;
        events.push_back("asked");
        return false;
    });
    events.clear();
    enter(server.typed("/b.html"));
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(waitUntil([&] { return asked == 1; }));
    ASSERT_TRUE(showsTitle("Resta"));
    EXPECT_EQ(server.requests("/b.html"), 0);
    EXPECT_EQ(control.LocationURL(), server.url("/ask.html"));
    // Asked first; from the answer on, the busy text never came back.
    const Strings afterAnswer = since(events, "asked");
    ASSERT_FALSE(afterAnswer.empty()) << "no question";
    EXPECT_TRUE(neverBusy(afterAnswer));
    EXPECT_EQ(caption(), "Resta");
    EXPECT_FALSE(timerOn());
    runFor(50ms);
    EXPECT_EQ(caption(), "Resta");

    // Leaving is allowed the next time.
    control.setLeavePageQuestion([&] {
        ++asked;
        return true;
    });
    enter(server.typed("/b.html"));
    ASSERT_TRUE(showsTitle("Pagina B"));
    EXPECT_EQ(asked, 2);
}

TEST_F(BrowserOnEngine, RendererThatDiesMidLoadEndsPollingOnTheControlsOwnPage)
{
    enter(server.typed("/a.html"));
    ASSERT_TRUE(showsTitle("Pagina A"));
    enter(server.typed("/very-slow.html"));
    ASSERT_TRUE(
        waitUntil([&] { return server.requests("/very-slow.html") == 1 && caption() == Busy; }));
    ASSERT_TRUE(timerOn());
    events.clear();
    events.push_back("terminated");
    webkit_web_view_terminate_web_process(view());
    ASSERT_TRUE(showsTitle("La pagina si è bloccata"));
    EXPECT_EQ(control.LocationName(), "La pagina si è bloccata");
    EXPECT_TRUE(neverBusy(events));
    runFor(50ms);
    EXPECT_EQ(caption(), "La pagina si è bloccata");
    // The window goes on working, with a new web process.
    enter(server.typed("/b.html"));
    ASSERT_TRUE(showsTitle("Pagina B"));
}

TEST_F(BrowserOnEngine, SameDocumentMovesEndAtTheNextTickOnTheTitle)
{
    server.addPage("/long.html", LongPage);
    enter(server.typed("/long.html"));
    ASSERT_TRUE(showsTitle("Lunga"));
    events.clear();

    // Typed: the engine starts no load, and the first tick finds the control idle.
    enter(server.typed("/long.html#fine"));
    EXPECT_TRUE(timerOn());
    EXPECT_FALSE(control.Busy());
    ASSERT_TRUE(showsTitle("Lunga"));
    ASSERT_TRUE(waitUntil([&] { return control.LocationURL() == server.url("/long.html#fine"); }));
    // A link in the page, which the window is not told about.
    ASSERT_TRUE(evaluate(view(), "location.hash = ''; document.getElementById('down').click()"));
    ASSERT_TRUE(evaluate(view(), "1"));
    ASSERT_TRUE(showsTitle("Lunga"));
    // Back to the top of the same page, from the toolbar.
    press("Back");
    EXPECT_TRUE(timerOn());
    ASSERT_TRUE(showsTitle("Lunga"));
    ASSERT_TRUE(evaluate(view(), "1"));
    EXPECT_FALSE(control.Busy());
    EXPECT_EQ(caption(), "Lunga");
    EXPECT_TRUE(neverBusy(events));
    EXPECT_EQ(server.requests("/long.html"), 1);
}

// --- What the page does after it has loaded
// -------------------------------------------------------

TEST_F(BrowserOnEngine, TitleChangedByScriptAfterTheLoadIsShown)
{
    server.addPage("/late-title.html",
                   "<html><head><title>Prima</title></head><body><script>"
                   "addEventListener('load', () => setTimeout(() => document.title = 'Dopo', 300))"
                   "</script></body></html>");
    enter(server.typed("/late-title.html"));
    ASSERT_TRUE(showsTitle("Dopo"));
    const auto prima = std::find_if(events.begin(), events.end(),
                                    [](const std::string &e) { return shown(e) == "Prima"; });
    const auto dopo = std::find(events.begin(), events.end(), "Dopo");
    ASSERT_NE(prima, events.end());
    EXPECT_LT(prima, dopo);
    // The script changed the title with nothing polling: the timer was off by then.
    EXPECT_EQ(std::find(prima, events.end(), "Dopo" + Polling), events.end());
}

TEST_F(BrowserOnEngine, NewWindowRequestLoadsInTheWindow)
{
    server.addPage("/opener.html", "<html><head><title>Apre</title></head><body>"
                                   "<a id='l' href='/b.html' target='_blank'>b</a></body></html>");
    enter(server.typed("/opener.html"));
    ASSERT_TRUE(showsTitle("Apre"));
    ASSERT_TRUE(evaluate(view(), "document.getElementById('l').click()"));
    ASSERT_TRUE(showsTitle("Pagina B"));
    EXPECT_TRUE(webkit_web_view_can_go_back(view()));
    // No other window opened for it.
    int windows = 0;
    for (Gtk::Window *window : Gtk::Window::list_toplevels()) {
        if (window->get_mapped() && window->get_window_type() == Gtk::WINDOW_TOPLEVEL)
            ++windows;
    }
    EXPECT_EQ(windows, 1);
}

// --- What the X server holds for the window -----------------------------------------------------

TEST_F(BrowserOnEngine, RealEngineKeepsCaptionAndTaskbarState)
{
    // The engine's view has shown and started its web process.
    XSync(xDisplay(), False);
    EXPECT_TRUE(hasAtom(form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(captionIs(form, ""));
    enter(server.typed("/a.html"));
    ASSERT_TRUE(showsTitle("Pagina A"));
    EXPECT_TRUE(waitUntil([&] { return captionIs(form, "Pagina A"); }, 5s));
    EXPECT_TRUE(hasAtom(form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

struct MarkupTitle {
    const char *name;
    const char *html;    // as the page writes it
    const char *caption; // what the caption shows
};

void PrintTo(const MarkupTitle &t, std::ostream *os)
{
    *os << t.name;
}

class TitlesAsPlainText : public BrowserOnEngine,
                          public testing::WithParamInterface<MarkupTitle> {};

TEST_P(TitlesAsPlainText, ShowExactlyAsThePageNamesThem)
{
    const MarkupTitle &t = GetParam();
    server.addPage("/title.html", std::string("<html><head><title>") + t.html +
                                      "</title></head><body>x</body></html>");
    enter(server.typed("/title.html"));
    ASSERT_TRUE(showsTitle(t.caption));
    EXPECT_TRUE(waitUntil(
        [&] { return textProperty(form, "_NET_WM_NAME", "UTF8_STRING") == t.caption; }, 5s));
    EXPECT_TRUE(captionIs(form, t.caption));
    // Nothing in the title was taken for markup, neither by the page nor by the window.
    EXPECT_EQ(server.requests("/x"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitlesAsPlainText,
    testing::Values(MarkupTitle{"BoldAndAmpersand", "&lt;b&gt;x&lt;/b&gt; &amp; y", "<b>x</b> & y"},
                    // No override can turn round what follows it in the caption.
                    MarkupTitle{"ImageAndRightToLeft",
                                "&lt;b&gt;grassetto&lt;/b&gt; &lt;img src=x&gt; \xE2\x80\xAE"
                                "destra",
                                "<b>grassetto</b> <img src=x> destra"},
                    // "fotoexe.jpg" on the screen, a bell and a mark: none of them shows.
                    MarkupTitle{"FileNameTurnedRound", "foto\u202Egpj.exe\u202C&#7;\u200F.txt",
                                "fotogpj.exe\uFFFD.txt"},
                    MarkupTitle{"EntityLike", "&amp;lt;i&amp;gt; &amp;amp;", "&lt;i&gt; &amp;"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Started with an address ----------------------------------------------------------------

// The window is on the screen before the engine's view is made; the address loads right after,
// also when a key makes the control ask the engine something before then.
TEST(BrowserStartedWithAnAddress, WindowShowsFirstThenTheAddressLoadsBusyThenTitled)
{
    TestHttpServer server;
    server.addPage("/a.html", PageA);
    for (const bool backFirst : {false, true}) {
        SCOPED_TRACE(backFirst ? "Alt+Left before the view is made" : "nothing else asked");
        RecordingReporter reporter;
        WebEngine engine{"tst_BrowserOnEngine"};
        WebKitBrowser control{engine, reporter};
        frmBrowser form{control, reporter};
        Strings captions;
        form.property_title().signal_changed().connect(
            sigc::track_obj([&] { captions.push_back(form.get_title()); }, form));

        form.setStartingAddress(server.typed("/a.html"));
        form.Load();
        EXPECT_TRUE(form.get_mapped());
        EXPECT_TRUE(dynamic_cast<Gtk::Container &>(control.widget()).get_children().empty());
        // Nor has the engine started: its context comes with the view.
        EXPECT_FALSE(engine.started());
        EXPECT_TRUE(control.Busy());
        EXPECT_TRUE(form.timTimer.enabled());
        if (backFirst) {
            giveFocus(form);
            pressKey(form, GDK_KEY_Left, GDK_MOD1_MASK);
            // Asked whether it can go back, the control has made its view at once.
            EXPECT_FALSE(dynamic_cast<Gtk::Container &>(control.widget()).get_children().empty());
        }

        ASSERT_TRUE(waitUntil(
            [&] { return !form.timTimer.enabled() && form.get_title() == "Pagina A"; }, 20s))
            << "caption \"" << form.get_title() << "\"";
        ASSERT_FALSE(captions.empty());
        EXPECT_EQ(captions.front(), Busy);
        EXPECT_EQ(std::count(captions.begin(), captions.end(), Busy), 1);
        EXPECT_EQ(captions.back(), "Pagina A");
        EXPECT_EQ(form.cboAddress.get_entry_text(), server.url("/a.html"));
        EXPECT_EQ(control.LocationURL(), server.url("/a.html"));
        EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
    }
}

// A control that is mapped but never drawn (in a window that starts minimised, say) has its
// view, and the engine its start, a moment later all the same.
TEST(BrowserStartedWithAnAddress, AControlNeverDrawnHasItsViewAllTheSame)
{
    RecordingReporter reporter;
    WebEngine engine{"tst_BrowserOnEngine"};
    WebKitBrowser control{engine, reporter};
    Gtk::Window window;
    window.add(control.widget());
    bool drawn = false;
    control.widget().signal_draw().connect(
        [&](const ::Cairo::RefPtr<::Cairo::Context> &) {
            drawn = true;
            return false;
        },
        false);
    window.signal_draw().connect([](const ::Cairo::RefPtr<::Cairo::Context> &) { return true; },
                                 false);
    window.show_all();
    ASSERT_TRUE(control.widget().get_mapped());
    EXPECT_FALSE(engine.started());
    EXPECT_TRUE(waitUntil([&] { return engine.started(); }, 20s));
    EXPECT_FALSE(dynamic_cast<Gtk::Container &>(control.widget()).get_children().empty());
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
}

// --- Many requests in a row -------------------------------------------------------------------

class BrowserOnEngineStress : public BrowserOnEngine {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 20; ++i) {
            const std::string n = std::to_string(i);
            server.addPage("/p" + n + ".html",
                           "<html><head><title>Pagina " + n +
                               "</title></head><body>x</body></html>",
                           std::chrono::milliseconds(i % 3 == 0 ? 150 : 0));
        }
        BrowserOnEngine::SetUp();
    }
    std::string page(int i) const { return server.typed("/p" + std::to_string(i) + ".html"); }
};

TEST_F(BrowserOnEngineStress, RapidToolbarClicksWhilePagesLoad)
{
    std::mt19937 random(11);
    // Home and Search would leave this machine.
    const Strings keys{"Back", "Forward", "Stop", "Refresh"};
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 0)
            enter(page(int(random() % 20)));
        press(keys[random() % keys.size()]);
        runFor(std::chrono::milliseconds(random() % 5));
        const std::string shown = caption();
        ASSERT_TRUE(shown == Busy || shown.empty() || shown.rfind("Pagina ", 0) == 0 ||
                    shown.rfind("http://127.0.0.1:", 0) == 0)
            << shown;
    }
    enter(page(1));
    ASSERT_TRUE(showsTitle("Pagina 1", 60s));
    runFor(50ms);
    EXPECT_EQ(caption(), "Pagina 1");
    EXPECT_FALSE(control.Busy());
}

TEST_F(BrowserOnEngineStress, AThousandEnters)
{
    for (int i = 0; i < 1000; ++i) {
        enter(page(i % 20));
        ASSERT_TRUE(timerOn());
        if (i % 25 == 0)
            drainEvents();
    }
    ASSERT_TRUE(showsTitle("Pagina 19", 60s));
    runFor(50ms);
    EXPECT_EQ(caption(), "Pagina 19");
    EXPECT_FALSE(control.Busy());
    const Strings listed = entries();
    EXPECT_LE(listed.size(), 20u);
    for (const std::string &entry : listed)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), entry), 1) << entry;
}
