// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"

#include "failure/Failure.h"

#include <algorithm>
#include <random>

using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

// Puts the browser window under load: pages that answer at different speeds, navigations that
// overtake one another, and commands given at any moment. SetUp fills the fixture's server with
// twenty numbered pages, and the tests reach them through path(), so page number, address and
// title always belong together. The tests that pile up work end on a known page and then wait for
// its title and for the window to settle. The last test instead loads a page whose title looks
// like markup.
class StressTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        for (int i = 0; i < 20; ++i) {
            // Pages 0, 3, 6 and so on up to 18 answer after 150 ms, so slow and immediate loads
            // alternate.
            server.addPage(path(i),
                           "<html><head><title>Pagina " + std::to_string(i) +
                               "</title></head><body>x</body></html>",
                           i % 3 == 0 ? 150ms : 0ms);
        }
    }
    static std::string path(int i) { return "/p" + std::to_string(i) + ".html"; }
};

} // namespace

TEST_F(StressTest, EachNavigationEndsNotBusy)
{
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        events.clear();
        browser().Navigate(server.typed(path(i % 20)));
        // Checked straight after Navigate, so busy has to be set by the time that call returns.
        ASSERT_TRUE(browser().Busy());
        const std::string title = "Pagina " + std::to_string(i % 20);
        ASSERT_TRUE(shows(title));
        // The load ends, then the navigation is reported; a title that comes later is
        // reported again. Never while busy.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].rfind("DownloadComplete ", 0), 0u) << events[0];
        EXPECT_EQ(events[1], "NavigateComplete " + server.url(path(i % 20)));
        // Searching from the back finds the latest report; events[0] may still carry an earlier
        // title.
        const auto last = std::find_if(events.rbegin(), events.rend(), [](const auto &event) {
            return event.rfind("DownloadComplete ", 0) == 0;
        });
        EXPECT_EQ(*last, "DownloadComplete " + title);
        for (const std::string &event : events)
            EXPECT_EQ(event.find("(busy)"), event.npos) << event;
    }
}

TEST_F(StressTest, ManyQuickNavigationsEndNotBusy)
{
    for (int i = 0; i < 300; ++i) {
        browser().Navigate(server.typed(path(i % 20)));
        if (i % 25 == 0)
            drainEvents();
    }
    // The last round has i = 299, and 299 % 20 = 19, so page 19 must win over all the navigations
    // before it.
    ASSERT_TRUE(shows("Pagina 19", 60s));
    ASSERT_TRUE(settles());
    EXPECT_EQ(browser().LocationURL(), server.url(path(19)));
}

TEST_F(StressTest, CommandsInAnyOrderWhilePagesLoad)
{
    // The fixed seed gives the same sequence of commands on each run.
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 0)
            browser().Navigate(server.typed(path(static_cast<int>(random() % 20))));
        try {
            switch (random() % 4) {
            case 0:
                browser().GoBack();
                break;
            case 1:
                browser().GoForward();
                break;
            case 2:
                browser().Refresh();
                break;
            case 3:
                browser().Stop();
                break;
            }
        } catch (const trelvane::Failure &) {
            // No page before or after: the window skips these too.
        }
        if (random() % 3 == 0)
            drainEvents();
    }
    browser().Navigate(server.typed(path(1)));
    ASSERT_TRUE(shows("Pagina 1", 60s));
    ASSERT_TRUE(settles());
}

TEST_F(StressTest, TitlesAreShownAsPlainText)
{
    // The literal is split after \xAE because the "de" of "destra" would otherwise be read as more
    // hex digits.
    server.addPage("/html-title.html",
                   "<html><head><title>&lt;b&gt;grassetto&lt;/b&gt; &lt;img src=x&gt; "
                   "\xE2\x80\xAE"
                   "destra</title></head></html>");
    browser().Navigate(server.typed("/html-title.html"));
    ASSERT_TRUE(shows("<b>grassetto</b> <img src=x> \xE2\x80\xAE"
                      "destra"));
    // A request for /x would mean that the title's img tag had been treated as markup.
    EXPECT_EQ(server.requests("/x"), 0);
}
