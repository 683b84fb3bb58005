// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadsFixture.h"

#include <set>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

// Starts fifty downloads together from a local test server, half of them asking for the same file
// name, and checks that each arrives whole under a name of its own. The expected names and bodies
// are collected while the pages are set up, and the results are read only once no download is
// running, because sizes and files are partial before that.
class DownloadsStress : public DownloadsFixture {};

// 64 kB that begin with the download's number, so that every file is told from the others.
std::string bodyOf(int n)
{
    std::string body = "download " + std::to_string(n) + "\n";
    // The filler letter repeats after 26 numbers, so 0 and 26 both get 'a'; only the number in the
    // first line keeps those bodies apart.
    body.resize(64 * 1024, char('a' + n % 26));
    return body;
}

} // namespace

TEST_F(DownloadsStress, FiftyAtOnceAllArriveWhileTheBrowserAnswers)
{
    // Bodies are compared without their names, since which download gets which numbered name
    // depends on their order. A multiset keeps duplicates, so one body saved twice in place of
    // another shows.
    std::multiset<std::string> expectedBodies;
    std::set<std::string> expectedNames;
    for (int n = 0; n < 50; ++n) {
        // Half of them all want the same name.
        const std::string name = n % 2 ? "uguale.bin" : "file-" + std::to_string(n) + ".bin";
        TestHttpServer::Page page = attachment(bodyOf(n), "attachment; filename=\"" + name + "\"");
        page.chunkSize = 8 * 1024;
        page.chunkInterval = 5ms;
        server.addPage("/d" + std::to_string(n), page);
        expectedBodies.insert(bodyOf(n));
        if (n % 2 == 0)
            expectedNames.insert("file-" + std::to_string(n) + ".bin");
    }
    expectedNames.insert("uguale.bin");
    // The 25 odd numbers share one name: the first keeps it plain, the other 24 get (1) to (24).
    for (int k = 1; k < 25; ++k)
        expectedNames.insert("uguale (" + std::to_string(k) + ").bin");

    for (int n = 0; n < 50; ++n) {
        const std::string uri = server.url("/d" + std::to_string(n));
        // The call hands over a reference to the download, which is released here.
        g_object_unref(webkit_web_view_download_uri(view(), uri.c_str()));
    }
    // The browser still answers while they run: a round trip through the page's process.
    ASSERT_TRUE(waitUntil([&] { return !downloads().downloads().empty(); }));
    ASSERT_TRUE(evaluate(view(), "document.title = 'Ancora viva'; 1"));
    ASSERT_TRUE(waitUntil(
        [&] {
            // Without this check the wait could end while some downloads have not been listed yet.
            if (downloads().downloads().size() < 50)
                return false;
            for (const auto &download : downloads().downloads()) {
                // A failed download ends the wait too, so that its own message is reported below
                // instead of a timeout.
                if (download->state() == Download::State::Running)
                    return false;
            }
            return true;
        },
        60s))
        << downloads().downloads().size() << " started";

    std::set<std::string> names;
    std::multiset<std::string> bodies;
    for (const auto &download : downloads().downloads()) {
        EXPECT_EQ(download->state(), Download::State::Finished) << download->failure();
        EXPECT_EQ(download->received(), 64u * 1024);
        names.insert(download->name());
        bodies.insert(readFile(download->destination()));
    }
    EXPECT_EQ(names, expectedNames);
    EXPECT_EQ(bodies, expectedBodies);
    const std::vector<std::string> onDisk = files();
    EXPECT_EQ(std::set<std::string>(onDisk.begin(), onDisk.end()), expectedNames);
    EXPECT_EQ(onDisk.size(), 50u);
    EXPECT_TRUE(evaluate(view(), "1"));
}
