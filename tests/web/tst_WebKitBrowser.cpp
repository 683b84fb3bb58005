// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"
#include "ScrollInput.h"

#include "failure/Failure.h"

#include <gtkmm/messagedialog.h>

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

// Runs the browser control against a local HTTP server and checks what its user meets: addresses,
// titles, the busy state, history, error and crash pages, new windows, downloads and zoom. A test
// gives a command, waits with shows, settles or waitUntil while the engine answers, and then
// compares the control's properties, the recorded events and the server's request counts. Events
// are texts that begin with a signal's name and may carry a busy mark; some tests clear the list
// before the part they judge. To act in the middle of a load, a test first waits until the server
// has seen the request.
const char *const PageA = "<html><head><title>Pagina A</title></head><body>A</body></html>";
const char *const PageB = "<html><head><title>Pagina B</title></head><body>B</body></html>";

// Matches the whole text, so an event with a busy mark does not count as the plain one.
bool contains(const std::vector<std::string> &events, const std::string &event)
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

class WebKitBrowserTest : public BrowserFixture {
protected:
    // The base class's SetUp runs first, before its server is given pages. The two slow pages
    // answer after 1.5 and 10 seconds: the first is awaited to its end, the second is there to be
    // stopped, replaced or cut short.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        server.addPage("/a.html", PageA);
        server.addPage("/b.html", PageB);
        server.addPage("/slow.html", "<html><head><title>Lenta</title></head></html>", 1500ms);
        server.addPage("/very-slow.html", "<html><head><title>Lentissima</title></head></html>",
                       10s);
    }

    // A fatal assertion here ends only this helper, and the test goes on after it.
    void load(const std::string &path, const std::string &title)
    {
        browser().Navigate(server.typed(path));
        ASSERT_TRUE(shows(title));
    }
};

} // namespace

TEST_F(WebKitBrowserTest, LoadsTypedAddressAndShowsItsTitle)
{
    EXPECT_EQ(browser().LocationName(), "");
    EXPECT_EQ(browser().LocationURL(), "");
    browser().Navigate(server.typed("/a.html"));
    // Busy from the request on, before the engine has said anything.
    EXPECT_TRUE(browser().Busy());
    ASSERT_TRUE(shows("Pagina A"));
    EXPECT_EQ(browser().LocationURL(), server.url("/a.html"));
    // The load ends first, then the navigation is reported; the title may come after both.
    ASSERT_GE(events.size(), 2u);
    // Only the start is compared, because the title may not be known at the first report.
    EXPECT_EQ(events[0].rfind("DownloadComplete ", 0), 0u) << events[0];
    EXPECT_EQ(events[1], "NavigateComplete " + server.url("/a.html"));
    // Searches from the back for the last report, which must carry the final title.
    const auto last = std::find_if(events.rbegin(), events.rend(), [](const auto &event) {
        return event.rfind("DownloadComplete ", 0) == 0;
    });
    EXPECT_EQ(*last, "DownloadComplete Pagina A");
    EXPECT_EQ(server.lastRequest("/a.html")->header("Accept-Language").rfind("it-IT", 0), 0u)
        << server.lastRequest("/a.html")->header("Accept-Language");
}

TEST_F(WebKitBrowserTest, ViewGoesWithTheControl)
{
    load("/a.html", "Pagina A");
    gpointer view = this->view();
    // GObject sets the local pointer to null when the view is destroyed, which turns the end of
    // the view into something the wait can see.
    g_object_add_weak_pointer(G_OBJECT(view), &view);
    resetBrowser();
    EXPECT_TRUE(waitUntil([&] { return view == nullptr; }));
    // A view that survived must forget the address of this local variable, or it would write there
    // later.
    if (view)
        g_object_remove_weak_pointer(G_OBJECT(view), &view);
}

TEST_F(WebKitBrowserTest, SlowPageIsBusyUntilLoaded)
{
    browser().Navigate(server.url("/slow.html"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/slow.html") == 1; }));
    EXPECT_TRUE(browser().Busy());
    // The server holds its answer for 1.5 seconds, so no end of load may have been reported yet.
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(shows("Lenta"));
}

TEST_F(WebKitBrowserTest, TitleSetByScriptAfterLoadIsReported)
{
    // The title changes 300 ms after the load event, when the control is no longer busy; the
    // change must come as another DownloadComplete without a new load.
    server.addPage("/late.html",
                   "<html><head><title>Prima</title></head><body><script>"
                   "addEventListener('load', () => setTimeout(() => document.title = 'Dopo', 300))"
                   "</script></body></html>");
    browser().Navigate(server.typed("/late.html"));
    ASSERT_TRUE(shows("Prima"));
    ASSERT_TRUE(waitUntil([&] { return contains(events, "DownloadComplete Dopo"); }));
    EXPECT_FALSE(browser().Busy());
    EXPECT_EQ(browser().LocationName(), "Dopo");
}

TEST_F(WebKitBrowserTest, PageWithoutTitleIsNamedByItsAddress)
{
    server.addPage("/untitled.html", "<html><body>niente titolo</body></html>");
    server.addPage("/empty-title.html", "<html><head><title></title></head><body>x</body></html>");
    // On a fresh view the engine gives no title; after a titled page an empty one.
    const std::string untitled = server.url("/untitled.html");
    browser().Navigate(server.typed("/untitled.html"));
    ASSERT_TRUE(shows(untitled));
    // A titled page in between makes sure that its name is not kept for the untitled one after it.
    load("/a.html", "Pagina A");
    browser().Navigate(server.typed("/empty-title.html"));
    ASSERT_TRUE(shows(server.url("/empty-title.html")));
    load("/b.html", "Pagina B");
    browser().Navigate(server.typed("/untitled.html"));
    ASSERT_TRUE(shows(untitled));
    ASSERT_TRUE(contains(events, "DownloadComplete " + untitled));
}

TEST_F(WebKitBrowserTest, LocalFileWithoutTitleIsNamedByItsAddress)
{
    const std::string path = std::string(g_get_home_dir()) + "/senza titolo.html";
    // The temporary stream closes at the end of the statement, so the file is written in full
    // before the browser opens it.
    std::ofstream(path) << "<html><body>locale</body></html>";
    browser().Navigate(path);
    // The space in the path comes back as %20 in the address.
    ASSERT_TRUE(shows("file://" + std::string(g_get_home_dir()) + "/senza%20titolo.html"));
}

TEST_F(WebKitBrowserTest, NotFoundPageIsShown)
{
    TestHttpServer::Page missing;
    // A 404 with a body is a completed load to the engine: the server's page is shown and the
    // navigation reported.
    missing.status = 404;
    missing.body = "<html><head><title>Non trovata</title></head><body>404</body></html>";
    server.addPage("/missing.html", missing);
    browser().Navigate(server.typed("/missing.html"));
    ASSERT_TRUE(shows("Non trovata"));
    EXPECT_TRUE(contains(events, "NavigateComplete " + server.url("/missing.html")));
}

TEST_F(WebKitBrowserTest, RefusedConnectionEndsNotBusy)
{
    const std::string typed = "127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/x";
    browser().Navigate(typed);
    EXPECT_TRUE(browser().Busy());
    ASSERT_TRUE(settles());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().find("(busy)"), std::string::npos) << events.back();
    EXPECT_FALSE(browser().Busy());
    // The failed load is no completed navigation; our error page that follows, shown at the
    // address asked for, is.
    const auto navigations = std::count_if(events.begin(), events.end(), [](const auto &event) {
        return event.rfind("NavigateComplete ", 0) == 0;
    });
    // Two reports would mean that the failed load was counted along with the error page.
    EXPECT_EQ(navigations, 1);
    EXPECT_TRUE(contains(events, "NavigateComplete http://" + typed));
}

TEST_F(WebKitBrowserTest, StopEndsSlowLoad)
{
    load("/a.html", "Pagina A");
    browser().Navigate(server.typed("/very-slow.html"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/very-slow.html") == 1; }));
    ASSERT_TRUE(browser().Busy());
    browser().Stop();
    // Stop takes effect at once for the control, without waiting for the engine; the second check
    // shows that a late answer does not bring the busy state back.
    EXPECT_FALSE(browser().Busy());
    ASSERT_TRUE(settles());
    EXPECT_FALSE(browser().Busy());
    EXPECT_EQ(browser().LocationURL(), server.url("/a.html"));
    EXPECT_EQ(browser().LocationName(), "Pagina A");
}

TEST_F(WebKitBrowserTest, StopBeforeTheFirstPageShowsLeavesNoName)
{
    browser().Navigate(server.typed("/very-slow.html"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/very-slow.html") == 1; }));
    browser().Stop();
    ASSERT_TRUE(settles());
    EXPECT_FALSE(browser().Busy());
    // With no page loaded before, there is nothing to fall back to, so address and title are
    // empty.
    EXPECT_EQ(browser().LocationURL(), "");
    EXPECT_EQ(browser().LocationName(), "");
}

TEST_F(WebKitBrowserTest, LoadWhileLoadingStaysBusyUntilTheSecondEnds)
{
    load("/a.html", "Pagina A");
    events.clear();
    browser().Navigate(server.typed("/very-slow.html"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/very-slow.html") == 1; }));
    bool idleBeforeB = false;
    // An end reported before the server has seen /b.html could only belong to the first load,
    // which must give way without a sign of idleness.
    sigc::connection watch = browser().signal_DownloadComplete().connect([&] {
        if (server.requests("/b.html") == 0)
            idleBeforeB = true;
    });
    browser().Navigate(server.typed("/b.html"));
    EXPECT_TRUE(browser().Busy());
    ASSERT_TRUE(shows("Pagina B"));
    // The slot writes to a local variable, so it must not outlive the test.
    watch.disconnect();
    EXPECT_FALSE(idleBeforeB) << ::testing::PrintToString(events);
    EXPECT_FALSE(contains(events, "NavigateComplete " + server.url("/very-slow.html")));
    EXPECT_TRUE(contains(events, "NavigateComplete " + server.url("/b.html")));
}

TEST_F(WebKitBrowserTest, BackAndForward)
{
    load("/a.html", "Pagina A");
    load("/b.html", "Pagina B");
    browser().GoBack();
    // Busy is set by the command itself, before the engine reports a load.
    EXPECT_TRUE(browser().Busy());
    ASSERT_TRUE(shows("Pagina A"));
    EXPECT_EQ(browser().LocationURL(), server.url("/a.html"));
    browser().GoForward();
    EXPECT_TRUE(browser().Busy());
    ASSERT_TRUE(shows("Pagina B"));
    EXPECT_EQ(browser().LocationURL(), server.url("/b.html"));
}

TEST_F(WebKitBrowserTest, NoPageBeforeOrAfterIsAFailure)
{
    // True only for a Failure with exactly this text. A command that does not throw gives false,
    // and another exception passes through to googletest.
    const auto failsWith = [](auto &&command, const std::string &text) {
        try {
            command();
        } catch (const Failure &failure) {
            return std::string(failure.what()) == text;
        }
        return false;
    };
    EXPECT_TRUE(failsWith([&] { browser().GoBack(); }, "Non c'è una pagina precedente."));
    EXPECT_TRUE(failsWith([&] { browser().GoForward(); }, "Non c'è una pagina successiva."));
    EXPECT_FALSE(browser().Busy());
    // The empty page that started the engine is no page to go back to.
    load("/a.html", "Pagina A");
    EXPECT_TRUE(failsWith([&] { browser().GoBack(); }, "Non c'è una pagina precedente."));
    EXPECT_TRUE(failsWith([&] { browser().GoForward(); }, "Non c'è una pagina successiva."));
    EXPECT_FALSE(browser().Busy());
}

TEST_F(WebKitBrowserTest, RefreshReloadsThePage)
{
    load("/a.html", "Pagina A");
    browser().Refresh();
    EXPECT_TRUE(browser().Busy());
    ASSERT_TRUE(shows("Pagina A"));
    // The second request proves a reload from the server rather than from a cache.
    EXPECT_EQ(server.requests("/a.html"), 2);
}

TEST_F(WebKitBrowserTest, RefreshWithNoPageDoesNothing)
{
    browser().Refresh();
    EXPECT_FALSE(browser().Busy());
    EXPECT_EQ(browser().LocationURL(), "");
}

TEST_F(WebKitBrowserTest, BlankAddressLoadsNothing)
{
    // Blanks alone count as no address, just like the empty string.
    for (const char *typed : {"", "   "}) {
        browser().Navigate(typed);
        EXPECT_FALSE(browser().Busy());
        EXPECT_EQ(browser().LocationURL(), "");
        EXPECT_EQ(browser().LocationName(), "");
    }
}

TEST_F(WebKitBrowserTest, SameDocumentMovesAreNeverBusy)
{
    server.addPage("/long.html", "<html><head><title>Lunga</title></head><body>"
                                 "<a id='down' href='#fine'>giù</a>"
                                 "<div style='height:5000px'></div><p id='fine'>fine</p>"
                                 "</body></html>");
    load("/long.html", "Lunga");
    events.clear();

    // Typed, clicked in the page, and back: the engine starts no load for any of them.
    browser().Navigate(server.typed("/long.html#fine"));
    EXPECT_FALSE(browser().Busy());
    ASSERT_TRUE(
        waitUntil([&] { return browser().LocationURL() == server.url("/long.html#fine"); }));
    // Emptying the fragment first makes the click a move again; with #fine already in the address
    // it would change nothing.
    ASSERT_TRUE(evaluate(view(), "location.hash = ''; document.getElementById('down').click()"));
    ASSERT_TRUE(settles());
    browser().GoBack();
    EXPECT_FALSE(browser().Busy());
    ASSERT_TRUE(settles());
    roundTrip();
    EXPECT_FALSE(browser().Busy());
    EXPECT_EQ(browser().LocationName(), "Lunga");
    // One request over the whole test: the moves stayed inside the loaded document.
    EXPECT_EQ(server.requests("/long.html"), 1);
    for (const std::string &event : events)
        EXPECT_EQ(event.find("(busy)"), event.npos) << event;
}

TEST_F(WebKitBrowserTest, PageThatAsksToStayEndsNotBusy)
{
    server.addPage("/ask.html", "<html><head><title>Resta</title></head><body><script>"
                                "addEventListener('beforeunload', e => { e.preventDefault(); "
                                "e.returnValue = ''; });</script></body></html>");
    load("/ask.html", "Resta");
    // The engine asks only on a page the user has touched.
    ASSERT_TRUE(evaluate(view(), "document.body.click()"));
    int asked = 0;
    // The answer comes from this function in place of a dialog; false means stay.
    browser().setLeavePageQuestion([&] {
        ++asked;
        return false;
    });
    events.clear();
    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(waitUntil([&] { return asked == 1; }));
    ASSERT_TRUE(shows("Resta"));
    EXPECT_EQ(browser().LocationURL(), server.url("/ask.html"));
    // A refused departure ends the busy state with a DownloadComplete under the old title and
    // reports no navigation.
    EXPECT_EQ(events, std::vector<std::string>{"DownloadComplete Resta"});
    EXPECT_EQ(server.requests("/b.html"), 0);

    // The next request goes on as usual, and leaving is allowed this time.
    browser().setLeavePageQuestion([&] {
        ++asked;
        return true;
    });
    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(shows("Pagina B"));
    // One question for each attempt: two requests, two questions.
    EXPECT_EQ(asked, 2);
}

TEST_F(WebKitBrowserTest, UserAnswersTheLeavePageQuestion)
{
    server.addPage("/ask.html", "<html><head><title>Resta</title></head><body><script>"
                                "addEventListener('beforeunload', e => { e.preventDefault(); "
                                "e.returnValue = ''; });</script></body></html>");
    load("/ask.html", "Resta");
    ASSERT_TRUE(evaluate(view(), "document.body.click()"));
    // Finds the question among the top-level windows, because this test sets no function of its
    // own to answer it. Hidden dialogs are passed over, so null means that none is open.
    const auto question = [] {
        for (Gtk::Window *window : Gtk::Window::list_toplevels()) {
            auto *dialog = dynamic_cast<Gtk::MessageDialog *>(window);
            if (dialog && dialog->get_visible())
                return dialog;
        }
        // The cast gives both returns the same type, which a lambda without a declared one needs.
        return static_cast<Gtk::MessageDialog *>(nullptr);
    };
    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    EXPECT_EQ(question()->property_text().get_value(), "Lasciare questa pagina?");
    question()->response(Gtk::RESPONSE_CANCEL);
    ASSERT_TRUE(shows("Resta"));
    EXPECT_EQ(question(), nullptr);

    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    question()->response(Gtk::RESPONSE_OK);
    ASSERT_TRUE(shows("Pagina B"));
}

TEST_F(WebKitBrowserTest, KilledRendererMidLoadShowsOwnPageAndWindowStaysUsable)
{
    load("/a.html", "Pagina A");
    browser().Navigate(server.typed("/very-slow.html"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/very-slow.html") == 1; }));
    ASSERT_TRUE(browser().Busy());
    events.clear();
    webkit_web_view_terminate_web_process(view());
    // Checked without a wait in between, so the busy state must end within the call that
    // terminates the process.
    EXPECT_FALSE(browser().Busy());
    ASSERT_TRUE(shows("La pagina si è bloccata"));
    ASSERT_TRUE(settles());
    const auto text = evaluate(view(), "document.body.innerText");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("La pagina si è bloccata"), std::string::npos) << *text;
    EXPECT_NE(text->find("è terminato"), std::string::npos) << *text;
    // Our own page loads as well, but that load must not show as busy.
    for (const std::string &event : events)
        EXPECT_EQ(event.find("(busy)"), event.npos) << event;

    load("/b.html", "Pagina B");
    // Our page stood for the address whose load was cut short; the pages before it remain.
    WebKitBackForwardList *history = webkit_web_view_get_back_forward_list(view());
    // Three entries: /a.html, the crash page under /very-slow.html, and /b.html as the current
    // one. The offsets -1 and -2 count back from there.
    ASSERT_EQ(webkit_back_forward_list_get_length(history), 3u);
    EXPECT_EQ(std::string(webkit_back_forward_list_item_get_uri(
                  webkit_back_forward_list_get_nth_item(history, -1))),
              server.url("/very-slow.html"));
    EXPECT_EQ(std::string(webkit_back_forward_list_item_get_uri(
                  webkit_back_forward_list_get_nth_item(history, -2))),
              server.url("/a.html"));
    // Going back asks the server for the real page again, which brings its count to 2; stopping
    // that load leaves /b.html in place.
    browser().GoBack();
    EXPECT_TRUE(browser().Busy());
    ASSERT_TRUE(waitUntil([&] { return server.requests("/very-slow.html") == 2; }));
    browser().Stop();
    EXPECT_FALSE(browser().Busy());
    ASSERT_TRUE(shows("Pagina B"));
}

TEST_F(WebKitBrowserTest, CrashedPageNamesItsAddressAsPlainTextAndRefreshReloadsIt)
{
    // Decoded, the query is a bold element around the word bold. If the crash page put the decoded
    // address into its HTML unescaped, the search for a b tag below would find it; the text must
    // still show the address in full.
    const std::string path = "/a.html?x=%3Cb%3Ebold%3C/b%3E";
    server.addPage(path, PageA);
    browser().Navigate(server.url(path));
    ASSERT_TRUE(shows("Pagina A"));
    // Our own child process, killed: a crash rather than a request.
    pid_t webProcess = 0;
    for (const pid_t pid : descendants()) {
        if (executableOf(pid).find("WebKitWebProcess") != std::string::npos)
            webProcess = pid;
    }
    // Must hold before the kill: kill with pid 0 would signal this test's whole process group.
    ASSERT_NE(webProcess, 0);
    kill(webProcess, SIGKILL);
    ASSERT_TRUE(shows("La pagina si è bloccata"));
    const auto html = evaluate(view(), "document.body.innerHTML");
    ASSERT_TRUE(html);
    EXPECT_EQ(html->find("<b>"), std::string::npos) << *html;
    const auto text = evaluate(view(), "document.body.innerText");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(server.url(path)), std::string::npos) << *text;

    browser().Refresh();
    ASSERT_TRUE(shows("Pagina A"));
    // Refresh acts on the address the crash page stands for, so the server sees the page a second
    // time.
    EXPECT_EQ(server.requests("/a.html"), 2);
}

TEST_F(WebKitBrowserTest, NewWindowRequestsLoadInTheSameView)
{
    server.addPage("/blank.html", "<html><head><title>Apre</title></head><body>"
                                  "<a id='l' href='/b.html' target='_blank'>b</a></body></html>");
    server.addPage("/open.html", "<html><head><title>Apre</title></head><body>"
                                 "<button id='l' onclick=\"window.open('/b.html')\">b</button>"
                                 "</body></html>");
    // Covers a link with a target and a window opened by script; both must end in this view.
    for (const char *opener : {"/blank.html", "/open.html"}) {
        SCOPED_TRACE(opener);
        load(opener, "Apre");
        ASSERT_TRUE(evaluate(view(), "document.getElementById('l').click()"));
        ASSERT_TRUE(shows("Pagina B"));
        EXPECT_EQ(browser().LocationURL(), server.url("/b.html"));
        // The new page joined the view's own history instead of starting one.
        EXPECT_TRUE(webkit_web_view_can_go_back(view()));
    }
}

TEST_F(WebKitBrowserTest, WebPageCannotOpenLocalFilesThroughANewWindow)
{
    const std::string local = std::string(g_get_home_dir()) + "/segreto.html";
    // The file exists and has a title, so a load that got through would be seen as Segreto.
    std::ofstream(local) << "<html><head><title>Segreto</title></head></html>";
    server.addPage("/sneaky.html", "<html><head><title>Furba</title></head><body>"
                                   "<button id='l' onclick=\"window.open('file://" +
                                       local + "')\">x</button></body></html>");
    load("/sneaky.html", "Furba");
    ASSERT_TRUE(evaluate(view(), "document.getElementById('l').click()"));
    roundTrip();
    ASSERT_TRUE(settles());
    EXPECT_EQ(browser().LocationName(), "Furba");
}

TEST_F(WebKitBrowserTest, ScriptAddressIsNeverRun)
{
    load("/a.html", "Pagina A");
    events.clear();
    // The scheme must be recognised in any case and after leading blanks.
    for (const char *typed :
         {"javascript:document.title='preso'", "JavaScript:document.title='preso'",
          "  javascript:document.title='preso'"}) {
        browser().Navigate(typed);
        EXPECT_FALSE(browser().Busy());
    }
    roundTrip();
    EXPECT_EQ(*evaluate(view(), "document.title"), "Pagina A");
    EXPECT_FALSE(webkit_web_view_is_loading(view()));
    EXPECT_EQ(browser().LocationURL(), server.url("/a.html"));
    EXPECT_TRUE(events.empty());
}

TEST_F(WebKitBrowserTest, SearchGoesToTheSearchPage)
{
    // Through a proxy that is our own server: the search page's host is asked for, and
    // nothing leaves this machine.
    WebKitNetworkProxySettings *proxy =
        webkit_network_proxy_settings_new(server.url("").c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(
        webkit_web_context_get_website_data_manager(engine().context()),
        WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
    webkit_network_proxy_settings_free(proxy);

    // An https address goes through an HTTP proxy as a CONNECT to host and port, so the log names
    // the host without the page having loaded.
    const auto asked = [&](const std::string &target) {
        for (const auto &request : server.requestLog()) {
            if (request.method == "CONNECT" && request.target == target)
                return true;
        }
        return false;
    };
    browser().GoSearch();
    EXPECT_TRUE(browser().Busy());
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view())), "https://duckduckgo.com/");
    ASSERT_TRUE(waitUntil([&] { return asked("duckduckgo.com:443"); }));
    ASSERT_TRUE(settles());

    // Words that are no address become a search, with the space encoded as %20 in the query.
    browser().Navigate("ciao mondo");
    EXPECT_TRUE(browser().Busy());
    EXPECT_EQ(std::string(webkit_web_view_get_uri(view())),
              "https://duckduckgo.com/?q=ciao%20mondo");
    ASSERT_TRUE(settles());
}

TEST_F(WebKitBrowserTest, DownloadNobodyFollowsEndsNotBusyAndWritesNothing)
{
    const std::string home = g_get_home_dir();
    // A file of the same name is already there, so both overwriting it and saving beside it would
    // show.
    std::ofstream(home + "/report.txt") << "mio";
    TestHttpServer::Page report;
    report.body = "dal server";
    report.headers = {{"Content-Type", "text/plain"},
                      {"Content-Disposition", "attachment; filename=\"report.txt\""}};
    server.addPage("/report.txt", report);
    load("/a.html", "Pagina A");

    // No download manager listens: the download is cancelled as it starts.
    bool ended = false;
    // The outer handler hooks the finished signal of each download as it starts, and both pass on
    // the address of ended. The plus sign turns a lambda without captures into the function
    // pointer that G_CALLBACK can cast.
    const gulong started = g_signal_connect(
        engine().context(), "download-started",
        G_CALLBACK(+[](WebKitWebContext *, WebKitDownload *download, gpointer ended) {
            g_signal_connect(download, "finished",
                             G_CALLBACK(+[](WebKitDownload *, gpointer ended) {
                                 *static_cast<bool *>(ended) = true;
                             }),
                             ended);
        }),
        &ended);
    browser().Navigate(server.typed("/report.txt"));
    EXPECT_TRUE(waitUntil([&] { return ended; }));
    // The handler's data is a local variable, so it must not stay connected to the context.
    g_signal_handler_disconnect(engine().context(), started);
    ASSERT_TRUE(settles());
    EXPECT_EQ(browser().LocationURL(), server.url("/a.html"));
    EXPECT_FALSE(browser().Busy());
    std::ifstream mine(home + "/report.txt");
    std::string text;
    std::getline(mine, text);
    EXPECT_EQ(text, "mio");
    std::vector<std::string> reports;
    // Looks for names that begin with report, so a copy saved as, say, report (1).txt would be
    // found.
    for (const auto &entry : std::filesystem::directory_iterator(home)) {
        if (entry.path().filename().string().starts_with("report"))
            reports.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(reports, std::vector<std::string>{"report.txt"});
}

namespace {

// Accepts one connection on a port that refused connections a moment before, and answers it
// with a page: a server that has come back.
class LateServer {
public:
    // The port is given, not chosen, since the browser will ask for the same address again. The
    // thread starts only when bind and listen both succeed; a caller checks listening() for that.
    LateServer(std::uint16_t port, std::string page)
        : m_page(std::move(page))
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        // Lets bind succeed although connections on this port may have closed a moment ago.
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listening = bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
                      listen(m_socket, 4) == 0;
        if (m_listening)
            m_thread = std::thread([this] { serve(); });
    }
    ~LateServer()
    {
        // On Linux this wakes a thread still blocked in accept, which then returns an error and
        // lets serve end; closing alone need not wake it, and join would wait for ever.
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        // No thread was started if the socket could not listen, and joining such an object would
        // throw.
        if (m_thread.joinable())
            m_thread.join();
    }
    bool listening() const { return m_listening; }

private:
    void serve()
    {
        const int connection = accept(m_socket, nullptr, nullptr);
        if (connection < 0)
            return;
        // What the request says does not matter: one read takes it off the socket before the
        // answer, which is the same for any path.
        char request[4096];
        (void)!recv(connection, request, sizeof request, 0);
        // Content-Length counts the bytes of the page, and MSG_NOSIGNAL keeps a browser that has
        // hung up from killing the test with SIGPIPE.
        const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
            std::to_string(m_page.size()) + "\r\nConnection: close\r\n\r\n" + m_page;
        (void)!send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(connection);
    }

    std::string m_page;
    int m_socket = -1;
    bool m_listening = false;
    std::thread m_thread;
};

// Without a value when the script gives none, so callers assert it before they look inside.
std::optional<std::string> pageText(WebKitWebView *view)
{
    return evaluate(view, "document.body.innerText");
}

} // namespace

TEST_F(WebKitBrowserTest, FailedLoadShowsOurItalianPageAndRiprovaLoadsItAgain)
{
    // Nothing listens on this port yet, so the first load is refused; the same port later serves
    // the page.
    const std::uint16_t port = TestHttpServer::unusedPort();
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/x";
    browser().Navigate(address);
    ASSERT_TRUE(shows("Impossibile aprire la pagina"));
    EXPECT_EQ(browser().LocationURL(), address);
    const auto text = pageText(view());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("rifiutato la connessione"), std::string::npos) << *text;
    EXPECT_NE(text->find(address), std::string::npos) << *text;
    EXPECT_EQ(text->find("Could not connect"), std::string::npos) << *text;

    const LateServer late(port, "<title>Tornato</title>");
    ASSERT_TRUE(late.listening());
    events.clear();
    // The button leads back to the address that failed, now answered by LateServer.
    ASSERT_TRUE(evaluate(view(), "document.querySelector('a.button').click(); 1"));
    ASSERT_TRUE(shows("Tornato"));
    EXPECT_TRUE(contains(events, "NavigateComplete " + address));
}

TEST_F(WebKitBrowserTest, OnlyOurOwnPageCanPressItsButtons)
{
    // A page may link to addresses that look like our buttons': it cannot know the secret, and
    // it is not our page.
    server.addPage("/guess.html", "<title>Indovina</title>"
                                  "<a id=r href='trelvane-action:00000000-0000-4000-8000-"
                                  "000000000000/retry'>r</a><a id=t href='trelvane-action:'>t</a>");
    load("/guess.html", "Indovina");
    ASSERT_TRUE(evaluate(view(), "document.getElementById('r').click(); "
                                 "document.getElementById('t').click(); 1"));
    ASSERT_TRUE(settles());
    // A button press taken as real would have loaded the page a second time.
    EXPECT_EQ(server.requests("/guess.html"), 1);
    EXPECT_EQ(browser().LocationName(), "Indovina");
    EXPECT_EQ(browser().LocationURL(), server.url("/guess.html"));
}

TEST_F(WebKitBrowserTest, CrashedPageRicaricaReloadsIt)
{
    load("/a.html", "Pagina A");
    webkit_web_view_terminate_web_process(view());
    ASSERT_TRUE(shows("La pagina si è bloccata"));
    const auto text = pageText(view());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Ricarica"), std::string::npos) << *text;
    ASSERT_TRUE(evaluate(view(), "document.querySelector('a.button').click(); 1"));
    ASSERT_TRUE(shows("Pagina A"));
    EXPECT_EQ(server.requests("/a.html"), 2);
}

TEST_F(WebKitBrowserTest, AddressAskedForRightAfterACrashIsLoaded)
{
    load("/a.html", "Pagina A");
    webkit_web_view_terminate_web_process(view());
    // Our page for the crash is on its way, not shown yet.
    browser().Navigate(server.typed("/b.html"));
    // The page asked for must win over the crash page that was still to come.
    ASSERT_TRUE(shows("Pagina B"));
    EXPECT_EQ(browser().LocationURL(), server.url("/b.html"));
}

TEST_F(WebKitBrowserTest, AddressOnABlockedPortShowsWhyInsteadOfAnEmptyPage)
{
    // The engine opens nothing on ports that belong to other services (1, 25, ...).
    load("/a.html", "Pagina A");
    events.clear();
    const std::string address = "http://127.0.0.1:25/x";
    browser().Navigate(address);
    ASSERT_TRUE(shows("Impossibile aprire la pagina"));
    EXPECT_EQ(browser().LocationURL(), address);
    const auto text = pageText(view());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("questa porta non vengono aperti"), std::string::npos) << *text;
    EXPECT_FALSE(contains(events, "NavigateComplete about:blank"));
    EXPECT_TRUE(contains(events, "NavigateComplete " + address));
}

TEST_F(WebKitBrowserTest, CtrlWithTheWheelZoomsThePage)
{
    struct Case {
        const char *name;
        GdkScrollDirection direction;
        // Counts only for smooth scrolling, where a negative value means up; the stepped
        // directions leave it at 0.
        double deltaY;
        guint state;
        double zoom;
    };
    // One step changes the zoom by 0.1 from 1.0. Ctrl must be the only modifier: with Shift added,
    // or with none, the zoom stays at 1.0.
    const Case cases[] = {
        {"Ctrl+up", GDK_SCROLL_UP, 0, GDK_CONTROL_MASK, 1.1},
        {"Ctrl+down", GDK_SCROLL_DOWN, 0, GDK_CONTROL_MASK, 0.9},
        {"Ctrl+smooth up", GDK_SCROLL_SMOOTH, -1, GDK_CONTROL_MASK, 1.1},
        {"Ctrl+smooth down", GDK_SCROLL_SMOOTH, 1, GDK_CONTROL_MASK, 0.9},
        {"up", GDK_SCROLL_UP, 0, 0, 1.0},
        {"Ctrl+Shift+up", GDK_SCROLL_UP, 0, GDK_CONTROL_MASK | GDK_SHIFT_MASK, 1.0},
    };
    load("/a.html", "Pagina A");
    for (const Case &c : cases) {
        // Each case starts from 1.0, so steps do not add up.
        browser().zoomReset();
        scrollOver(GTK_WIDGET(view()), c.direction, c.deltaY, c.state);
        EXPECT_DOUBLE_EQ(browser().zoomLevel(), c.zoom) << c.name;
    }
}
