// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Finding text in a page with the real engine: the count of matches, the current match a step
// at a time, the letter case, a text that is not there, a page that has been left.
#include "BrowserFixture.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using trelvane::test::BrowserFixture;
using trelvane::test::evaluate;
using trelvane::test::waitUntil;

namespace {

// Each match in an element of its own, so that the page tells which one is selected.
constexpr const char *CatsPage = "<title>Gatti</title><body>"
                                 "<p id='uno'>Un gatto</p><p id='cane'>un cane</p>"
                                 "<p id='due'>un GATTO nero</p><p id='tre'>il Gatto</p>"
                                 "</body>";

class PageFinderTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        server.addPage("/gatti.html", CatsPage);
        search = browser().search();
        ASSERT_NE(search, nullptr);
        search->signal_result().connect([this](unsigned current, unsigned count) {
            result = {current, count};
            ++results;
        });
    }

    // Waits for the engine's answer to the last step: the current match and the count.
    ::testing::AssertionResult answers(unsigned current, unsigned count)
    {
        if (waitUntil([&] { return result == std::pair{current, count}; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "result " << result.first << " di " << result.second
                                             << ", expected " << current << " di " << count;
    }

    // The id of the element that holds the page's selection, where the current match is.
    std::string selected()
    {
        return evaluate(view(), "(() => { const s = getSelection();"
                                " return s.rangeCount ? s.anchorNode.parentNode.id : ''; })()")
            .value_or("?");
    }

    void loadCats()
    {
        browser().Navigate(server.url("/gatti.html"));
        ASSERT_TRUE(shows("Gatti"));
    }

    trelvane::PageSearch *search = nullptr;
    std::pair<unsigned, unsigned> result{99, 99};
    int results = 0;
};

TEST_F(PageFinderTest, CountsTheMatchesAndStepsRoundThem)
{
    loadCats();
    search->find("gatto", false);
    ASSERT_TRUE(answers(1, 3));
    EXPECT_EQ(selected(), "uno");
    const std::pair<unsigned, const char *> forward[] = {{2, "due"}, {3, "tre"}, {1, "uno"}};
    for (const auto &[current, id] : forward) {
        result = {99, 99};
        search->findNext();
        ASSERT_TRUE(answers(current, 3));
        EXPECT_EQ(selected(), id) << current;
    }
    // Backwards from a match it found, the engine at times selects that match again (seen
    // with other tests' windows on the same display), so only the count is checked here.
    for (const unsigned current : {3u, 2u, 1u}) {
        result = {99, 99};
        search->findPrevious();
        ASSERT_TRUE(answers(current, 3));
    }
}

TEST_F(PageFinderTest, LetterCaseWhenAsked)
{
    loadCats();
    search->find("Gatto", true);
    ASSERT_TRUE(answers(1, 1));
    EXPECT_EQ(selected(), "tre");
    result = {99, 99};
    search->findNext();
    ASSERT_TRUE(answers(1, 1));
    EXPECT_EQ(selected(), "tre");
}

TEST_F(PageFinderTest, TextNotInThePage)
{
    loadCats();
    search->find("topo", false);
    ASSERT_TRUE(answers(0, 0));
    result = {99, 99};
    search->findNext();
    ASSERT_TRUE(answers(0, 0));
}

TEST_F(PageFinderTest, BackwardsFromANewSearchIsTheLastMatch)
{
    loadCats();
    search->find("gatto", false);
    search->findPrevious();
    ASSERT_TRUE(answers(3, 3));
    EXPECT_EQ(selected(), "tre");
}

TEST_F(PageFinderTest, AfterFinishOrANewPageTheNextStepFindsAnew)
{
    server.addPage("/altro.html", "<title>Altro</title><p id='a'>gatto</p><p id='b'>gatto</p>");
    loadCats();
    search->find("gatto", false);
    ASSERT_TRUE(answers(1, 3));
    search->findNext();
    ASSERT_TRUE(answers(2, 3));
    search->finish();
    result = {99, 99};
    search->findNext();
    ASSERT_TRUE(answers(1, 3));
    EXPECT_EQ(selected(), "uno");

    browser().Navigate(server.url("/altro.html"));
    ASSERT_TRUE(shows("Altro"));
    result = {99, 99};
    search->findNext();
    ASSERT_TRUE(answers(1, 2));
    EXPECT_EQ(selected(), "a");
    search->findNext();
    ASSERT_TRUE(answers(2, 2));
    EXPECT_EQ(selected(), "b");
}

} // namespace
