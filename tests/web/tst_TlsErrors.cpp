// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"
#include "KeyInput.h"
#include "PageDialogs.h"
#include "TestHttpServer.h"
#include "TestTlsServer.h"

#include <algorithm>

using namespace trelvane::test;

namespace {

// Drives the whole browser control against servers whose certificates are refused, and checks the
// warning page, the question behind its button and what each answer leads to. A test navigates,
// waits for the title of the warning page, presses the button by script and answers the dialog or
// takes it away. The server's request count is the proof: zero means that the page behind the
// certificate was not asked for.
class TlsErrorsTest : public BrowserFixture {
protected:
    // A script without a result gives an empty text, so a search in it finds nothing and the
    // expectation fails.
    std::string pageText() { return evaluate(view(), "document.body.innerText").value_or(""); }

    void pressOurButton()
    {
        ASSERT_TRUE(evaluate(view(), "document.querySelector('a.button').click(); 1"));
    }

    // Follows our page's button and answers the confirmation that follows.
    void proceed(int response)
    {
        // A fatal assertion ends only the helper it stands in, so this method goes on after a
        // failed press and relies on the null check of the dialog.
        pressOurButton();
        Gtk::Dialog *question = waitForDialog("certificateQuestion");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->get_title(), "127.0.0.1");
        EXPECT_NE(question->get_transient_for(), nullptr);
        // With DECOR_ALL set, the other bits name the decorations to leave out, so it must be
        // clear for the missing minimize and maximize bits to mean what they say.
        Gdk::WMDecoration decorations{};
        ASSERT_TRUE(question->get_window()->get_decorations(decorations));
        EXPECT_FALSE(decorations & (Gdk::DECOR_MINIMIZE | Gdk::DECOR_MAXIMIZE | Gdk::DECOR_ALL));
        question->response(response);
        EXPECT_FALSE(question->get_visible());
    }
};

struct CertificateCase {
    TestTlsServer::Options options;
    const char *words;
};

} // namespace

TEST_F(TlsErrorsTest, ProblemIsNamedInWords)
{
    const CertificateCase cases[] = {
        {{}, "autorità sconosciuta"},
        {{.name = "example.org"}, "non è valido per «127.0.0.1»"},
        {{.expired = true}, "è scaduto"},
    };
    for (const CertificateCase &c : cases) {
        TestTlsServer tls(c.options);
        tls.addPage("/a.html", "<title>Sicura</title>");
        events.clear();
        browser().Navigate(tls.url("/a.html"));
        // The title is the same for the three cases, and the page of the case before still shows
        // it. Waiting for this address to be reported first keeps shows from passing on the old
        // page.
        ASSERT_TRUE(waitUntil([&] {
            return std::find(events.begin(), events.end(),
                             "NavigateComplete " + tls.url("/a.html")) != events.end();
        }));
        ASSERT_TRUE(shows("Connessione non sicura")) << c.words;
        EXPECT_NE(pageText().find(c.words), std::string::npos) << c.words << " in " << pageText();
        EXPECT_EQ(tls.requests("/a.html"), 0);
    }
}

TEST_F(TlsErrorsTest, CertificateIsAcceptedOnlyAfterConfirmationAndOnlyThatOne)
{
    TestTlsServer tls;
    tls.addPage("/a.html", "<title>Sicura</title>");
    browser().Navigate(tls.url("/a.html"));
    ASSERT_TRUE(shows("Connessione non sicura"));

    proceed(Gtk::RESPONSE_CANCEL);
    ASSERT_TRUE(settles());
    EXPECT_EQ(browser().LocationName(), "Connessione non sicura");
    EXPECT_EQ(tls.requests("/a.html"), 0);

    // Closing the question's window counts as a refusal, like Cancel; the page stays and its
    // button can be pressed again.
    proceed(Gtk::RESPONSE_DELETE_EVENT);
    ASSERT_TRUE(settles());
    EXPECT_EQ(tls.requests("/a.html"), 0);

    proceed(Gtk::RESPONSE_OK);
    ASSERT_TRUE(shows("Sicura"));
    EXPECT_EQ(tls.requests("/a.html"), 1);

    // Another certificate for the same host is refused again.
    TestTlsServer other;
    other.addPage("/b.html", "<title>Altra</title>");
    browser().Navigate(other.url("/b.html"));
    ASSERT_TRUE(shows("Connessione non sicura"));
    EXPECT_EQ(other.requests("/b.html"), 0);
}

// Enter and Esc, typed into the question as it comes, leave the certificate refused: the
// address is still refused afterwards.
TEST_F(TlsErrorsTest, EnterAndEscOnTheQuestionLeaveTheCertificateRefused)
{
    TestTlsServer tls;
    tls.addPage("/a.html", "<title>Sicura</title>");
    browser().Navigate(tls.url("/a.html"));
    ASSERT_TRUE(shows("Connessione non sicura"));

    // The count of requests runs on over the three rounds with the same server, so it must still
    // be zero after the last.
    for (const guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_Escape}) {
        pressOurButton();
        Gtk::Dialog *question = waitForDialog("certificateQuestion");
        ASSERT_NE(question, nullptr);
        giveFocus(*question);
        pressKeyAndDrain(*question, key);
        ASSERT_TRUE(waitUntil([&] { return !question->get_visible(); })) << gdk_keyval_name(key);
        ASSERT_TRUE(settles());
        EXPECT_EQ(browser().LocationName(), "Connessione non sicura") << gdk_keyval_name(key);

        // The refused page already has the awaited title, so only a fresh NavigateComplete shows
        // that the address was loaded anew.
        events.clear();
        browser().Navigate(tls.url("/a.html"));
        ASSERT_TRUE(waitUntil([&] {
            return std::find(events.begin(), events.end(),
                             "NavigateComplete " + tls.url("/a.html")) != events.end();
        }));
        EXPECT_TRUE(shows("Connessione non sicura")) << gdk_keyval_name(key);
        EXPECT_EQ(tls.requests("/a.html"), 0) << gdk_keyval_name(key);
    }
}

TEST_F(TlsErrorsTest, QuestionOfAPageLeftLeavesTheCertificateRefused)
{
    TestTlsServer tls;
    tls.addPage("/a.html", "<title>Sicura</title>");
    TestHttpServer plain;
    plain.addPage("/b.html", "<title>Altrove</title>");
    browser().Navigate(tls.url("/a.html"));
    ASSERT_TRUE(shows("Connessione non sicura"));
    pressOurButton();
    Gtk::Dialog *question = waitForDialog("certificateQuestion");
    ASSERT_NE(question, nullptr);
    browser().Navigate(plain.url("/b.html"));
    ASSERT_TRUE(shows("Altrove"));
    // No answer was given: leaving the page is what hides the question.
    EXPECT_FALSE(question->get_visible());

    events.clear();
    browser().Navigate(tls.url("/a.html"));
    ASSERT_TRUE(waitUntil([&] {
        return std::find(events.begin(), events.end(), "NavigateComplete " + tls.url("/a.html")) !=
               events.end();
    }));
    EXPECT_TRUE(shows("Connessione non sicura"));
    EXPECT_EQ(tls.requests("/a.html"), 0);
}

TEST_F(TlsErrorsTest, QuestionGoesWithTheControl)
{
    TestTlsServer tls;
    tls.addPage("/a.html", "<title>Sicura</title>");
    browser().Navigate(tls.url("/a.html"));
    ASSERT_TRUE(shows("Connessione non sicura"));
    pressOurButton();
    ASSERT_NE(waitForDialog("certificateQuestion"), nullptr);
    resetBrowser();
    // Looked up by name again, since the dialog's pointer may not outlive the control.
    EXPECT_EQ(shownWindow("certificateQuestion"), nullptr);
    EXPECT_EQ(tls.requests("/a.html"), 0);
}
