// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BareView.h"
#include "EngineTestSupport.h"
#include "TestHttpServer.h"
#include "WaitUntil.h"

#include "web/ErrorPages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using trelvane::ErrorPages;
using trelvane::test::BareView;
using trelvane::test::evaluate;
using trelvane::test::TestHttpServer;
using trelvane::test::waitUntil;

namespace {

// Each would set window.injected if any of it ran as script.
const std::string HostileUri = "http://127.0.0.1:8080/<script>window.injected=1</script>?a=\"><img "
                               "src=x onerror=\"window.injected=2\">";
// Opens by closing a double-quoted attribute and its tag, so if it were written unescaped it would
// add an img whose failed load runs the handler.
const std::string HostileHost = "\"><img src=x onerror=\"window.injected=3\">";
// The hostile constants set different numbers, 1 and 2 in the address, 3 in the host and 4 here,
// so a value found in window.injected tells which text ran.
const std::string Action = "http://127.0.0.1:8080/azione?x=\"><script>window.injected=4</script>";

// The error pages in a bare view on the application's engine context (its sandbox on).
class ErrorPagesInEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bare = std::make_unique<BareView>();
        // A fatal failure in SetUp keeps the test body from running, though TearDown still does;
        // it then finds no handlers to disconnect.
        ASSERT_TRUE(m_bare->engine.sandboxed());
        m_view = m_bare->view;
        m_handlers.push_back(
            g_signal_connect(m_view, "load-failed", G_CALLBACK(onLoadFailed), this));
        m_handlers.push_back(
            g_signal_connect(m_view, "decide-policy", G_CALLBACK(onDecidePolicy), this));
    }

    // The order matters: the handlers hold a pointer to this fixture and m_view is borrowed from
    // m_bare, so they are disconnected while the view still exists.
    void TearDown() override
    {
        for (const gulong id : m_handlers)
            g_signal_handler_disconnect(m_view, id);
        g_clear_error(&m_error);
        m_bare.reset();
    }

    // Returning TRUE tells the engine that the failure is handled, so it puts no error page of its
    // own in the view; FALSE leaves the failure to the default handling.
    static gboolean onLoadFailed(WebKitWebView *, WebKitLoadEvent, const char *uri, GError *error,
                                 gpointer self)
    {
        auto *test = static_cast<ErrorPagesInEngine *>(self);
        // A cancelled load is not recorded, so a wait for m_error ends only on another kind of
        // failure.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            return FALSE;
        g_clear_error(&test->m_error);
        // The signal's error belongs to its emitter, so the fixture keeps a copy; any earlier copy
        // has just been freed.
        test->m_error = g_error_copy(error);
        test->m_failedUri = uri ? uri : "";
        return TRUE;
    }

    static gboolean onDecidePolicy(WebKitWebView *, WebKitPolicyDecision *decision,
                                   WebKitPolicyDecisionType type, gpointer self)
    {
        auto *test = static_cast<ErrorPagesInEngine *>(self);
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
            return FALSE;
        // The cast relies on the type check above, as a decision about a response is of another
        // class.
        WebKitNavigationAction *action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string uri =
            webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: ".../riprova?indirizzo=%22x%22" on port 8080 is taken, while the test server's
        // addresses on another port go on to the default handling.
        if (uri.rfind("http://127.0.0.1:8080/", 0) == 0) {
            // What the application does with a button of its pages: it takes the action.
            test->m_followed.push_back(uri);
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }

    // Shows the page as the application does in place of the address, and waits for its title.
    ::testing::AssertionResult shows(const std::string &html, const std::string &address,
                                     const std::string &title)
    {
        // The address becomes the one the view reports for this content; no base address is given.
        webkit_web_view_load_alternate_html(m_view, html.c_str(), address.c_str(), nullptr);
        if (waitUntil([&] {
                const char *shown = webkit_web_view_get_title(m_view);
                // The title must be tested for null before the comparison, since comparing a
                // std::string with a null pointer is undefined. The end of loading is needed too,
                // because two of the cases share one title.
                return !webkit_web_view_is_loading(m_view) && shown && title == shown;
            }))
            return ::testing::AssertionSuccess();
        const char *shown = webkit_web_view_get_title(m_view);
        return ::testing::AssertionFailure()
               << "title \"" << (shown ? shown : "(null)") << "\", expected \"" << title << '"';
    }

    std::string script(const std::string &code)
    {
        // A script that gives no value yields this text, which makes the caller's comparison fail
        // with a readable message.
        return evaluate(m_view, code).value_or("(no answer)");
    }

    // No page is added to it here; the tests use it for the addresses it makes.
    TestHttpServer server;
    std::unique_ptr<BareView> m_bare;
    WebKitWebView *m_view = nullptr;
    std::vector<gulong> m_handlers;
    // Owned by the fixture and null until a load fails, which is what the tests wait on.
    GError *m_error = nullptr;
    std::string m_failedUri;
    std::vector<std::string> m_followed;
};

TEST_F(ErrorPagesInEngine, ShowsEachPageWithItsTitleRunningNothingFromOutside)
{
    struct Case {
        const char *label;
        std::string html;
        const char *title;
    };
    const Case cases[] = {
        {"refused", ErrorPages::loadFailed(HostileUri, ErrorPages::LoadProblem::Refused, Action),
         "Impossibile aprire la pagina"},
        {"not found",
         ErrorPages::loadFailed(HostileUri, ErrorPages::LoadProblem::NameNotFound, Action),
         "Impossibile aprire la pagina"},
        {"tls", ErrorPages::tlsFailed(HostileUri, HostileHost, 0x3, Action),
         "Connessione non sicura"},
        {"crashed", ErrorPages::crashed(HostileUri, true, Action), "La pagina si è bloccata"},
    };
    // Differs from HostileUri on purpose: the view must report this one while the page's text
    // shows the other.
    const std::string address = server.url("/mancante.html");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A failure here ends the whole test, so the later cases are not tried.
        ASSERT_TRUE(shows(c.html, address, c.title));
        EXPECT_EQ(script("document.title"), c.title);
        EXPECT_EQ(script("document.documentElement.lang"), "it");
        EXPECT_EQ(script("document.characterSet"), "UTF-8");
        EXPECT_EQ(script("String(window.injected)"), "undefined");
        // Needed beside the check above: the page's policy could keep window.injected undefined
        // even if hostile markup had become elements.
        EXPECT_EQ(script("document.querySelectorAll('script, img, iframe, object').length"), "0");
        // The parser undoes the escaping, so the whole Action comes back only if its quote was
        // escaped; otherwise the value would end at "azione?x=".
        EXPECT_EQ(script("document.querySelector('a.button').getAttribute('href')"), Action);
        EXPECT_EQ(script("document.querySelector('.address').textContent"), HostileUri);
        // Shows that the page's own style is applied; an element with no background set would give
        // "rgba(0, 0, 0, 0)".
        EXPECT_EQ(script("getComputedStyle(document.querySelector('.box')).backgroundColor"),
                  "rgb(255, 255, 255)");
        EXPECT_EQ(webkit_web_view_get_uri(m_view), address);
    }
    // The loop ends on the crash page, so the TLS page is loaded again to check the host, which
    // only this page receives.
    const std::string tls = ErrorPages::tlsFailed(HostileUri, HostileHost, 0x3, Action);
    ASSERT_TRUE(shows(tls, address, "Connessione non sicura"));
    EXPECT_EQ(script("document.querySelector('a.button').textContent"),
              "Procedi comunque verso «" + HostileHost + "»");
}

TEST_F(ErrorPagesInEngine, ItsSecurityPolicyStopsScriptThatGotIn)
{
    std::string html =
        ErrorPages::loadFailed(server.url("/x"), ErrorPages::LoadProblem::Other, Action);
    // Tries three ways in: a script element, a javascript: link and an inline event handler.
    const std::string injected = "<script>document.title='eseguito';window.injected=1</script>"
                                 "<p><a id=\"l\" href=\"javascript:window.injected=2\">x</a>"
                                 "<button id=\"b\" onclick=\"window.injected=3\">y</button></p>";
    // The text goes just before the closing tag; if the tag were absent, find would give npos and
    // insert would throw.
    html.insert(html.find("</main>"), injected);
    ASSERT_TRUE(shows(html, server.url("/x"), "Impossibile aprire la pagina"));
    // Proves that the injected markup was parsed into the document, so the undefined below comes
    // from a refusal to run it and not from its absence.
    EXPECT_EQ(script("document.querySelectorAll('script').length"), "1");
    EXPECT_EQ(script("document.getElementById('b').click(); document.getElementById('l').click(); "
                     "String(window.injected)"),
              "undefined");
    // The engine's own scripts still run: only the page's are refused.
    EXPECT_EQ(script("1 + 1"), "2");
}

TEST_F(ErrorPagesInEngine, ButtonLeadsToTheAction)
{
    const std::string action = "http://127.0.0.1:8080/riprova?indirizzo=%22x%22";
    const std::string html =
        ErrorPages::loadFailed(server.url("/x"), ErrorPages::LoadProblem::Refused, action);
    ASSERT_TRUE(shows(html, server.url("/x"), "Impossibile aprire la pagina"));
    // The closing 0 gives the script a plain value to answer with.
    script("document.querySelector('a.button').click(); 0");
    // The click's navigation reaches onDecidePolicy through the main loop, so it may not be
    // recorded yet when the script answers.
    ASSERT_TRUE(waitUntil([&] { return !m_followed.empty(); }));
    EXPECT_EQ(m_followed.front(), action);
}

TEST_F(ErrorPagesInEngine, RefusedConnectionIsClassifiedAndReplacedByItsPage)
{
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/a.html";
    webkit_web_view_load_uri(m_view, refused.c_str());
    ASSERT_TRUE(waitUntil([&] { return m_error != nullptr; }));
    EXPECT_EQ(m_failedUri, refused);
    // One side is a std::string so that the text is compared and not two pointers.
    EXPECT_EQ(g_quark_to_string(m_error->domain), std::string("g-io-error-quark"));
    EXPECT_EQ(m_error->code, 39);
    EXPECT_EQ(ErrorPages::classify(m_error), ErrorPages::LoadProblem::Refused);
    // The failed load must be over before the replacement starts, or the loading state seen in
    // shows could still be that of the first load.
    ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(m_view); }));

    const std::string html =
        ErrorPages::loadFailed(refused, ErrorPages::classify(m_error), "http://127.0.0.1:8080/r");
    ASSERT_TRUE(shows(html, refused, "Impossibile aprire la pagina"));
    EXPECT_EQ(webkit_web_view_get_uri(m_view), refused);
    // The message names the host alone, without the port that the refused address carries.
    EXPECT_EQ(script("document.querySelector('main p').textContent"),
              "Il server «127.0.0.1» ha rifiutato la connessione.");
}

TEST_F(ErrorPagesInEngine, MissingFileIsAnotherProblem)
{
    webkit_web_view_load_uri(m_view, "file:///nonexistent-trelvane/a.html");
    ASSERT_TRUE(waitUntil([&] { return m_error != nullptr; }));
    EXPECT_EQ(g_quark_to_string(m_error->domain), std::string("g-io-error-quark"));
    EXPECT_EQ(m_error->code, 1);
    // The error domain is the same as for a refused connection, so the code is what separates
    // Other from Refused.
    EXPECT_EQ(ErrorPages::classify(m_error), ErrorPages::LoadProblem::Other);
}

} // namespace
