// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window with the real engine (its sandbox on), pages from servers on 127.0.0.1: the
// target of the link under the pointer over the page, and the connection's icon in the address
// box. The display's pointer is moved, so these tests run alone.
#include "BrowserWindowOnEngine.h"
#include "ConnectionSign.h"
#include "EngineTestSupport.h"
#include "FindWidget.h"
#include "PageDialogs.h"
#include "PointerInput.h"
#include "TestTlsServer.h"

#include "browser/frmBrowser.h"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <fstream>
#include <string>

using trelvane::test::evaluate;
using trelvane::test::TestTlsServer;
using trelvane::test::waitUntil;

namespace {

class BrowserSigns : public BrowserWindowOnEngine {
protected:
    Gtk::Entry &entry() { return *form->cboAddress.get_entry(); }
    GtkWidget *page() { return GTK_WIDGET(view()); }
    ::testing::AssertionResult captionIs(const std::string &caption)
    {
        if (waitUntil([&] { return !form->timTimer.enabled() && form->get_title() == caption; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "caption \"" << form->get_title() << '"';
    }
    std::string icon() { return trelvane::test::connectionSign(entry()); }
    std::string toolTip() { return entry().get_icon_tooltip_text(Gtk::ENTRY_ICON_PRIMARY); }
    // The engine's page loads through the window's own path: the address box and Enter.
    void load(const std::string &address, const std::string &caption)
    {
        entry().grab_focus();
        entry().set_text(address);
        trelvane::test::pressKey(*form, GDK_KEY_Return);
        ASSERT_TRUE(captionIs(caption));
    }
};

} // namespace

TEST_F(BrowserSigns, LinkTargetShowsOverThePageAndTheWindowKeepsItsLayout)
{
    server.addPage("/links.html", "<title>Collegamenti</title><body style='margin:0'>"
                                  "<a href='/perch%C3%A9.html' style='display:block;height:40px'>"
                                  "Perché</a></body>");
    load(server.url("/links.html"), "Collegamenti");
    const trelvane::TwipsRect before = form->client.geometry(browser().widget());
    const auto children = form->client.get_children().size();
    ASSERT_TRUE(trelvane::test::movePointer(page(), 200, 150));
    ASSERT_TRUE(trelvane::test::movePointer(page(), 20, 20));
    const Gtk::Label *label = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        label = dynamic_cast<Gtk::Label *>(trelvane::test::findWidget(*form, "linkTarget"));
        return label && label->get_visible() && label->get_mapped() &&
               label->get_allocated_width() > 1;
    }));
    EXPECT_EQ(label->get_text(), server.url("/perché.html"));
    // Inside the control, over its bottom left corner.
    int x = -1;
    int y = -1;
    ASSERT_TRUE(gtk_widget_translate_coordinates(
        GTK_WIDGET(label->gobj()), GTK_WIDGET(browser().widget().gobj()), 0, 0, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y + label->get_allocated_height(), browser().widget().get_allocated_height());
    EXPECT_EQ(form->client.geometry(browser().widget()), before);
    EXPECT_EQ(form->client.get_children().size(), children);
    ASSERT_TRUE(trelvane::test::movePointer(page(), 20, 100));
    EXPECT_TRUE(waitUntil([&] { return !label->get_visible(); }));
}

TEST_F(BrowserSigns, AddressBoxIconFollowsTheConnectionOfThePageShown)
{
    EXPECT_EQ(icon(), "");
    server.addPage("/a.html", "<title>A</title>");
    load(server.url("/a.html"), "A");
    EXPECT_EQ(icon(), "warning");
    EXPECT_EQ(toolTip().rfind("Connessione non sicura: non è cifrata", 0), 0u) << toolTip();

    TestTlsServer tls;
    tls.addPage("/s.html", "<title>Sicura</title>");
    load(tls.url("/s.html"), "Connessione non sicura");
    // Our page says what is wrong; the box has nothing to add.
    EXPECT_EQ(icon(), "");
    ASSERT_TRUE(evaluate(view(), "document.querySelector('a.button').click(); 1"));
    Gtk::Dialog *question = trelvane::test::waitForDialog("certificateQuestion");
    ASSERT_NE(question, nullptr);
    question->response(Gtk::RESPONSE_OK);
    ASSERT_TRUE(waitUntil([&] { return form->get_title() == "Sicura" && icon() != ""; }));
    EXPECT_EQ(icon(), "warning");
    EXPECT_NE(toolTip().find("«Procedi comunque»"), std::string::npos) << toolTip();
    EXPECT_EQ(entry().get_text(), tls.url("/s.html"));

    const std::string file = std::string(g_get_home_dir()) + "/locale.html";
    std::ofstream(file) << "<title>Locale</title>";
    load(file, "Locale");
    EXPECT_EQ(icon(), "");
    EXPECT_EQ(toolTip(), "");
}
