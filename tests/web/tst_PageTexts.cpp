// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the dialogs of a page's questions show of the texts that the page and its server send:
// plain text that cannot turn round what follows it, ring or hide, a realm in Latin-1 read as
// such, and a long text cut.
#include "BrowserFixture.h"
#include "PageDialogs.h"

#include "web/AuthenticationDialog.h"
#include "web/ScriptMessageDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trelvane;
using namespace trelvane::test;

namespace {

struct RealmCase {
    const char *name;
    std::string realm; // as the server sends it
    std::string shown;
};

void PrintTo(const RealmCase &c, std::ostream *out)
{
    *out << c.name;
}

class AuthenticationDialogRealm : public testing::TestWithParam<RealmCase> {};

// The zero-width spaces that let a long word wrap, taken out.
std::string withoutBreaks(std::string text)
{
    for (std::size_t at; (at = text.find("\u200B")) != std::string::npos;)
        text.erase(at, 3);
    return text;
}

} // namespace

TEST_P(AuthenticationDialogRealm, ShowsAsTheServerMeantIt)
{
    const RealmCase &c = GetParam();
    AuthenticationDialog dialog;
    AuthenticationDialog::Question question;
    question.site = "127.0.0.1:8080";
    question.realm = c.realm;
    dialog.ask(question);
    const std::vector<std::string> texts = shownTexts(dialog);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "127.0.0.1:8080 chiede un nome utente e una password.");
    EXPECT_EQ(withoutBreaks(texts[1]), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Realms, AuthenticationDialogRealm,
    testing::Values(
        RealmCase{"utf8", "Area riservata àè", "Area: «Area riservata àè»"},
        RealmCase{"latin1", "Area riservata \xE0\xE8", "Area: «Area riservata àè»"},
        // The override would turn round the rest of the line, the closing guillemet included.
        RealmCase{"override", "Archivio \u202Eexe.gpj\u202C", "Area: «Archivio exe.gpj»"},
        RealmCase{"controls", "a\r\nb\a\tc", "Area: «a b\uFFFD c»"},
        RealmCase{"long", std::string(100000, 'x'), "Area: «" + std::string(199, 'x') + "\u2026»"}),
    [](const testing::TestParamInfo<RealmCase> &info) { return std::string(info.param.name); });

TEST(AuthenticationDialogSite, IsShownAsPlainText)
{
    AuthenticationDialog dialog;
    AuthenticationDialog::Question question;
    question.site = "\u202Eexample.org:80";
    question.proxy = true;
    dialog.ask(question);
    EXPECT_EQ(shownTexts(dialog).at(0),
              "Il proxy example.org:80 chiede un nome utente e una password.");
}

TEST(ScriptMessageDialogTexts, MessageKeepsItsLinesAndTitleIsOneLine)
{
    ScriptMessageDialog dialog;
    dialog.ask(ScriptMessageDialog::Kind::Alert, "host\u202E.example\n",
               "Prima riga\nseconda \u202Eriga\u202C\a", "", false);
    EXPECT_EQ(dialog.get_title(), "host.example ");
    EXPECT_EQ(shownTexts(dialog), (std::vector<std::string>{"Prima riga\nseconda riga\uFFFD"}));
}

namespace {

class PageTextsTest : public BrowserFixture {
protected:
    // A page that asks for a password, in a realm as the server writes it.
    void guarded(const std::string &path, const std::string &realm)
    {
        TestHttpServer::Page page;
        page.status = 401;
        page.body = "<!DOCTYPE html><title>Negata</title>";
        page.headers = {{"WWW-Authenticate", "Basic realm=\"" + realm + "\""}};
        server.addPage(path, page);
    }
};

} // namespace

// A realm in Latin-1 never reaches the engine as such: libsoup makes each byte that is no UTF-8
// U+FFFD on the way, so the dialog's own reading of such bytes is tried above, on the dialog.
TEST_F(PageTextsTest, ARealmWithAnOverrideCannotTurnTheLineRound)
{
    guarded("/riservata", "Archivio \u202Eexe.gpj\u202C");
    browser().Navigate(server.url("/riservata"));
    Gtk::Dialog *dialog = waitForDialog("AuthenticationDialog");
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> texts = shownTexts(*dialog);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], "Area: «Archivio exe.gpj»");
    ASSERT_TRUE(press(*dialog, "Annulla"));
    EXPECT_TRUE(waitUntil([&] { return !dialog->get_visible(); }));
    EXPECT_TRUE(settles());
}
