// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"
#include "PageDialogs.h"
#include "TestTlsServer.h"

#include <fstream>

using namespace trelvane;
using namespace trelvane::test;

namespace {

// Drives the browser over plain HTTP, TLS and a local file, and checks which security states it
// announces and in what order. A handler connected in SetUp reads the state at each change signal
// and appends its name to a list that the test bodies compare as a whole, so an announcement too
// many fails just as a missing one does. Each navigation is waited for before the list is
// compared.
const char *nameOf(ConnectionSecurity security)
{
    switch (security) {
    case ConnectionSecurity::None:
        return "none";
    case ConnectionSecurity::Secure:
        return "secure";
    case ConnectionSecurity::NotEncrypted:
        return "not encrypted";
    case ConnectionSecurity::CertificateAccepted:
        return "certificate accepted";
    case ConnectionSecurity::Unverified:
        return "unverified";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can still warn when a new enumerator gets no name here.
    return "?";
}

// The connection's security as the control announces it, each announcement in order.
class PageSecurityTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        browser().signal_connectionSecurityChanged().connect(
            [this] { announced.push_back(nameOf(browser().connectionSecurity())); });
        server.addPage("/a.html", "<title>Pagina A</title>");
        server.addPage("/b.html", "<title>Pagina B</title>");
    }

    // Follows our certificate page's button and accepts the certificate.
    void proceed()
    {
        // click() yields undefined, so the trailing 1 gives the script a defined result. A failed
        // ASSERT leaves this function only; the test that called it goes on.
        ASSERT_TRUE(evaluate(view(), "document.querySelector('a.button').click(); 1"));
        Gtk::Dialog *question = waitForDialog("certificateQuestion");
        ASSERT_NE(question, nullptr);
        question->response(Gtk::RESPONSE_OK);
    }

    std::vector<std::string> announced;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(PageSecurityTest, HttpAndAnAcceptedCertificateAreNotSafeAndOurPagesAreNeither)
{
    EXPECT_EQ(browser().connectionSecurity(), ConnectionSecurity::None);
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("Pagina A"));
    EXPECT_EQ(announced, Names{"not encrypted"});

    TestTlsServer tls;
    tls.addPage("/s.html", "<title>Sicura</title>");
    browser().Navigate(tls.url("/s.html"));
    ASSERT_TRUE(shows("Connessione non sicura"));
    EXPECT_EQ(announced, (Names{"not encrypted", "none"}));
    proceed();
    ASSERT_TRUE(shows("Sicura"));
    EXPECT_EQ(announced, (Names{"not encrypted", "none", "certificate accepted"}));

    // The same page again, and the pages of the history as they come back, say it again only
    // where it changes.
    browser().Refresh();
    ASSERT_TRUE(shows("Sicura"));
    roundTrip();
    EXPECT_EQ(announced.size(), 3u);
    browser().GoBack();
    ASSERT_TRUE(shows("Pagina A"));
    browser().GoForward();
    ASSERT_TRUE(shows("Sicura"));
    // Going back adds "not encrypted" and going forward adds "certificate accepted". No "none"
    // comes between them, which it would if our certificate page were shown again for a
    // certificate already accepted.
    EXPECT_EQ(announced, (Names{"not encrypted", "none", "certificate accepted", "not encrypted",
                                "certificate accepted"}));
}

TEST_F(PageSecurityTest, ChangesAreAnnouncedOnceAndLocalFilesAndOurPagesShowNothing)
{
    const std::string file = std::string(g_get_home_dir()) + "/locale.html";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the browser opens it.
    std::ofstream(file) << "<title>Locale</title>";
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("Pagina A"));
    browser().Navigate(server.typed("/b.html"));
    ASSERT_TRUE(shows("Pagina B"));
    EXPECT_EQ(announced, Names{"not encrypted"});

    browser().Navigate(file);
    ASSERT_TRUE(shows("Locale"));
    EXPECT_EQ(announced, (Names{"not encrypted", "none"}));

    // Back to http first: from the local file's None, our own page would be no change and would
    // add nothing to the list.
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("Pagina A"));
    // Our page in place of an http address that refuses the connection.
    browser().Navigate("127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/x");
    ASSERT_TRUE(settles());
    EXPECT_EQ(browser().pageLoad().state(), PageLoad::State::OwnPageShown);
    EXPECT_EQ(announced, (Names{"not encrypted", "none", "not encrypted", "none"}));
    EXPECT_EQ(browser().connectionSecurity(), ConnectionSecurity::None);
}
