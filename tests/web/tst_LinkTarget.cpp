// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"
#include "FindWidget.h"
#include "PointerInput.h"

#include "web/LinkTarget.h"

#include <gtkmm/label.h>

using namespace trelvane;
using namespace trelvane::test;

namespace {

// An address as the engine would give it, and the text expected in the label.
struct TextCase {
    std::string uri;
    std::string shown;
};

class LinkTargetTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        server.addPage("/links.html", Links);
        browser().Navigate(server.url("/links.html"));
        ASSERT_TRUE(shows("Collegamenti"));
        // This point lies outside the links placed at the top, so a test starts with no link under
        // the pointer and its first move onto one is a real change.
        ASSERT_TRUE(movePointer(page(), 300, 200));
    }

    // The label over the page, once a link has shown it.
    const Gtk::Label *label()
    {
        // Looked up afresh on each call and null while no such widget exists, so callers check it
        // before use.
        return dynamic_cast<Gtk::Label *>(findWidget(browser().widget(), "linkTarget"));
    }
    ::testing::AssertionResult labelShows(const std::string &text)
    {
        // Visibility is tested along with the text, because a hidden label may still hold the text
        // of the last link.
        if (waitUntil(
                [&] { return label() && label()->get_visible() && label()->get_text() == text; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the label shows " << (label() && label()->get_visible() ? "" : "nothing, ")
               << '"' << (label() ? label()->get_text().raw() : "") << '"';
    }
    // A label that was never created does not count as hidden, so a test must have shown it first.
    bool labelHidden()
    {
        return waitUntil([&] { return label() && !label()->get_visible(); });
    }
    GtkWidget *page() { return GTK_WIDGET(view()); }

    // Fixed positions tie the links to the pointer coordinates in the tests: the first covers x 10
    // to 110 and y 10 to 30, so (30, 20) hits it, and (230, 20) hits the second. In the fourth,
    // "&amp;amp;" is parsed to a literal "&amp;" in the address.
    static constexpr const char *Links = R"html(<!doctype html><title>Collegamenti</title>
<style>body{margin:0} a{position:fixed;display:block;width:100px;height:20px}</style>
<a href="/citt%C3%A0.html" style="left:10px;top:10px">Vicino</a>
<a href="/altra.html" style="left:200px;top:10px">Altra</a>
<a href="/in%20fondo.html" style="left:0;bottom:0">In fondo</a>
<a href="/a?x=<b>1</b>&amp;amp;y=&#x202E;fdp.exe" style="left:10px;top:50px">Segni</a>
<p style="position:fixed;left:10px;top:100px;margin:0">Testo</p>)html";
};

} // namespace

TEST(LinkTargetText, ReadsAsAnAddressAndCannotBeMadeToReadOtherwise)
{
    // Exactly at the limit of 300 characters, so it must come back whole.
    const std::string a300(300, 'a');
    // 17 + 500 + 10 = 527 characters; the expected text keeps the first 149 and the last 150
    // around one ellipsis, 300 in all.
    const std::string longPath = "http://a.example/" + std::string(500, 'x') + "/fine.html";
    // Escapes of readable letters are decoded, but %20 stays, so a space in the text cannot pass
    // for part of the address. Raw marks of direction are dropped, line breaks and tabs become
    // spaces, and other control characters and invalid bytes become U+FFFD.
    const TextCase cases[] = {
        {"http://a.example/citt%C3%A0/perch%C3%A9%20no", "http://a.example/città/perché%20no"},
        // A right-to-left override, escaped or not, and the other marks of direction.
        {"http://a.example/%E2%80%AEexe.pdf", "http://a.example/%E2%80%AEexe.pdf"},
        {"http://a.example/\u202Eexe.pdf", "http://a.example/exe.pdf"},
        {"http://a.example/\u2066x\u2069\u200E\u200F\u061C\u202A\u202B\u202C\u202D",
         "http://a.example/x"},
        // Nothing rings, moves or breaks the line.
        {"http://a.example/a\nb\tc\rd\x01\x7F\u0085e\u2028f",
         "http://a.example/a b c d\uFFFD\uFFFD\uFFFDe f"},
        // Markup is text like any other.
        {"http://a.example/<b>x</b>&amp;", "http://a.example/<b>x</b>&amp;"},
        {"http://a.example/\xFF", "http://a.example/\uFFFD"},
        {"", ""},
        {a300, a300},
        {longPath, longPath.substr(0, 149) + "\u2026" + longPath.substr(longPath.size() - 150)},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(LinkTarget::textOf(c.uri), c.shown) << c.uri;
    const std::string shortened = LinkTarget::textOf(longPath);
    // Counts characters, not bytes: the ellipsis takes three bytes in UTF-8, so the string's size
    // is 302.
    EXPECT_EQ(g_utf8_strlen(shortened.c_str(), -1), 300);
}

TEST_F(LinkTargetTest, ShowsTheTargetWhileThePointerIsOverALinkAndHidesWhenItLeaves)
{
    ASSERT_TRUE(movePointer(page(), 30, 20));
    ASSERT_TRUE(labelShows(server.url("/città.html")));
    EXPECT_FALSE(label()->get_use_markup());
    // Goes straight from one link to another, so the text must change with no empty place between
    // them.
    ASSERT_TRUE(movePointer(page(), 230, 20));
    EXPECT_TRUE(labelShows(server.url("/altra.html")));
    // This point is on the paragraph, which shows that text outside a link hides the label.
    ASSERT_TRUE(movePointer(page(), 30, 105));
    EXPECT_TRUE(labelHidden());
    ASSERT_TRUE(movePointer(page(), 300, 200));
    ASSERT_TRUE(movePointer(page(), 30, 20));
    ASSERT_TRUE(labelShows(server.url("/città.html")));
    // Here the pointer leaves the widget itself while over a link, with no move to an empty part
    // of the page first.
    ASSERT_TRUE(movePointerOut(page()));
    EXPECT_TRUE(labelHidden());
}

TEST_F(LinkTargetTest, ShowsTheTargetAsPlainTextWithItsMarksOfDirectionEscaped)
{
    // What looks like markup shows as it stands; the right-to-left override, which the engine
    // gives escaped, stays escaped instead of turning "exe.pdf" round.
    ASSERT_TRUE(movePointer(page(), 30, 60));
    EXPECT_TRUE(labelShows(server.url("/a?x=%3Cb%3E1%3C/b%3E&amp;y=%E2%80%AEfdp.exe")));
}

TEST_F(LinkTargetTest, StandsOverTheBottomLeftCornerOfThePageAndTakesNoInput)
{
    ASSERT_TRUE(movePointer(page(), 30, 20));
    ASSERT_TRUE(labelShows(server.url("/città.html")));
    // A visible label may not have been laid out yet, and GTK gives a widget a width of 1 until
    // then, so the measurements below wait for a real size.
    ASSERT_TRUE(
        waitUntil([&] { return label()->get_mapped() && label()->get_allocated_width() > 1; }));
    // Where the label stands on the page.
    int x = -1;
    int y = -1;
    // Turns the label's top left corner into page coordinates; it fails if the two widgets share
    // no toplevel, leaving x and y unusable.
    ASSERT_TRUE(
        gtk_widget_translate_coordinates(GTK_WIDGET(label()->gobj()), page(), 0, 0, &x, &y));
    const int pageWidth = gtk_widget_get_allocated_width(page());
    const int pageHeight = gtk_widget_get_allocated_height(page());
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y + label()->get_allocated_height(), pageHeight);
    EXPECT_LT(label()->get_allocated_width(), pageWidth / 2);
    EXPECT_LT(label()->get_allocated_height(), 40);
    // The page keeps the whole place of the control, under the label.
    EXPECT_EQ(pageWidth, browser().widget().get_allocated_width());
    EXPECT_EQ(pageHeight, browser().widget().get_allocated_height());
    const auto *overlay = dynamic_cast<const Gtk::Overlay *>(label()->get_parent());
    ASSERT_NE(overlay, nullptr);
    // Pass-through sends pointer input over the label to the page beneath. The casts are there
    // because the call takes a non-const widget.
    EXPECT_TRUE(const_cast<Gtk::Overlay *>(overlay)->get_overlay_pass_through(
        *const_cast<Gtk::Label *>(label())));
    EXPECT_FALSE(label()->get_can_focus());
}

TEST_F(LinkTargetTest, MovesAsideFromALinkItWouldCover)
{
    const int height = gtk_widget_get_allocated_height(page());
    // The link fills the last 20 pixels at the left, so 5 above the bottom edge is inside it and
    // under the label's usual corner.
    ASSERT_TRUE(movePointer(page(), 20, height - 5));
    ASSERT_TRUE(labelShows(server.url("/in%20fondo.html")));
    EXPECT_EQ(label()->get_halign(), Gtk::ALIGN_END);
    ASSERT_TRUE(movePointer(page(), 30, 20));
    ASSERT_TRUE(labelShows(server.url("/città.html")));
    // The side is chosen anew for each link: one near the top brings the label back to the left.
    EXPECT_EQ(label()->get_halign(), Gtk::ALIGN_START);
}

TEST_F(LinkTargetTest, LeavingThePageForAnotherHidesIt)
{
    server.addPage("/altra.html", "<title>Altra</title>");
    ASSERT_TRUE(movePointer(page(), 230, 20));
    ASSERT_TRUE(labelShows(server.url("/altra.html")));
    // The pointer stays where the link was, so the label has to hide because of the navigation and
    // not because of a move.
    browser().Navigate(server.url("/altra.html"));
    ASSERT_TRUE(shows("Altra"));
    // Checked without waiting: the label must already be hidden once the new page's title has
    // shown.
    EXPECT_FALSE(label()->get_visible());
}
