// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs under LANG and LC_ALL it_IT.UTF-8 (set where the test is registered): the engine's own
// texts and GTK's are then Italian.
#include "BareView.h"
#include "EngineTestSupport.h"
#include "TestHttpServer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <memory>
#include <string>

using trelvane::test::BareView;
using trelvane::test::TestHttpServer;
using trelvane::test::waitUntil;

namespace {

// Checks that the process, GTK and the web engine use Italian when the environment asks for it.
// The fixture first makes sure that the locale is installed and set, then opens a bare view and
// listens for its context menu. The menu test loads a page, sends it a made-up right click and
// waits for the handler, which files the labels by stock action and keeps the menu from showing;
// the test then compares the labels in that map.
constexpr const char *Italian = "it_IT.UTF-8";

// An unset variable becomes a readable text, since a std::string cannot be made from null.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "(unset)";
}

bool italianInstalled()
{
    // newlocale returns null when the C library cannot load the locale, and leaves the process's
    // current locale as it was.
    const locale_t italian = newlocale(LC_ALL_MASK, Italian, nullptr);
    if (!italian)
        return false;
    freelocale(italian);
    return true;
}

// The menu the engine would show for the page, with each item's label by its stock action.
class EngineLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(italianInstalled())
            << "The locale " << Italian
            << " is not installed: enable it in /etc/locale.gen and run locale-gen "
               "(tools/setup.sh does)";
        // LC_ALL outranks LANG and the single LC_ variables, so it is the one that must be right.
        // A failed assertion here ends SetUp, and the test body is then skipped.
        ASSERT_EQ(environment("LC_ALL"), Italian) << "run this test through ctest";
        m_bare = std::make_unique<BareView>();
        ASSERT_TRUE(m_bare->engine.sandboxed());
        m_view = m_bare->view;
        m_handler = g_signal_connect(m_view, "context-menu", G_CALLBACK(onContextMenu), this);
    }

    // Runs even when SetUp stopped early: m_handler is then still 0 and there is nothing to
    // disconnect. The handler goes before the view because it holds a plain pointer to this
    // fixture.
    void TearDown() override
    {
        if (m_handler)
            g_signal_handler_disconnect(m_view, m_handler);
        m_bare.reset();
    }

    // Static because GTK calls it as a C function; the fixture arrives as self, the last argument
    // of g_signal_connect. When two items share a stock action, the later label replaces the
    // earlier one.
    static gboolean onContextMenu(WebKitWebView *, WebKitContextMenu *menu, GdkEvent *,
                                  WebKitHitTestResult *, gpointer self)
    {
        auto *test = static_cast<EngineLocale *>(self);
        ++test->m_menus;
        // The list belongs to the menu and is not freed here.
        for (GList *item = webkit_context_menu_get_items(menu); item; item = item->next) {
            auto *entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
            if (webkit_context_menu_item_is_separator(entry))
                continue;
            // The label lives on the GtkAction only; the GAction has none.
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            GtkAction *action = webkit_context_menu_item_get_action(entry);
            const char *label = action ? gtk_action_get_label(action) : nullptr;
            G_GNUC_END_IGNORE_DEPRECATIONS
            test->m_labels[webkit_context_menu_item_get_stock_action(entry)] =
                label ? label : "(none)";
        }
        // Not shown: nothing grabs the pointer after the test.
        return TRUE;
    }

    // A right button press on the middle of the view, as the X server would deliver it.
    void rightClick()
    {
        // Null as long as the widget is not realized. The assertion leaves only this helper, so
        // the test would go on and wait for a menu that does not come.
        GdkWindow *window = gtk_widget_get_window(GTK_WIDGET(m_view));
        ASSERT_NE(window, nullptr);
        GdkSeat *seat = gdk_display_get_default_seat(gdk_window_get_display(window));
        const int width = gtk_widget_get_allocated_width(GTK_WIDGET(m_view));
        const int height = gtk_widget_get_allocated_height(GTK_WIDGET(m_view));
        int originX = 0;
        int originY = 0;
        gdk_window_get_origin(window, &originX, &originY);
        for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent *event = gdk_event_new(type);
            // gdk_event_free drops a reference to the window, so the event needs one of its own.
            event->button.window = GDK_WINDOW(g_object_ref(window));
            event->button.send_event = TRUE;
            event->button.time = GDK_CURRENT_TIME;
            event->button.x = width / 2.0;
            event->button.y = height / 2.0;
            // x and y count from the window's corner, the root pair from the screen's: in a view
            // 800 wide whose window starts at 100, x is 400 and x_root 500.
            event->button.x_root = originX + width / 2.0;
            event->button.y_root = originY + height / 2.0;
            event->button.button = GDK_BUTTON_SECONDARY;
            // The state tells which buttons were down just before the event: none at the press,
            // the third at the release.
            event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON3_MASK : 0;
            gdk_event_set_device(event, gdk_seat_get_pointer(seat));
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
    }

    TestHttpServer server;
    std::unique_ptr<BareView> m_bare;
    WebKitWebView *m_view = nullptr;
    gulong m_handler = 0;
    int m_menus = 0;
    std::map<WebKitContextMenuAction, std::string> m_labels;
};

TEST_F(EngineLocale, ProcessRunsInItalian)
{
    // A C program starts in the "C" locale whatever the variables say, so the two setlocale
    // queries below hold only once the environment's locale has been taken up.
    EXPECT_EQ(environment("LANG"), Italian);
    EXPECT_EQ(std::string(std::setlocale(LC_MESSAGES, nullptr)), Italian);
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), Italian);
}

TEST_F(EngineLocale, GtkTextsAreItalian)
{
    struct Case {
        const char *english;
        const char *italian;
    };
    const Case cases[] = {
        {"_Cancel", "A_nnulla"}, {"_Open", "_Apri"},  {"_Save", "Sa_lva"},
        {"_Close", "_Chiudi"},   {"Print", "Stampa"},
    };
    // g_dgettext returns the English text when it finds no translation, so a missing catalogue
    // shows up as a mismatch.
    for (const Case &c : cases)
        EXPECT_STREQ(g_dgettext("gtk30", c.english), c.italian) << c.english;
}

TEST_F(EngineLocale, EngineContextMenuIsItalian)
{
    server.addPage("/a.html", "<!DOCTYPE html><title>Menu</title><body style=\"height:100vh\">"
                              "<p>Testo della pagina</p></body>");
    webkit_web_view_load_uri(m_view, server.url("/a.html").c_str());
    ASSERT_TRUE(waitUntil([&] {
        // Null until there is a title. Waiting for this one as well tells the loaded page from a
        // view that is merely idle.
        const char *title = webkit_web_view_get_title(m_view);
        return !webkit_web_view_is_loading(m_view) && title && std::string(title) == "Menu";
    }));
    rightClick();
    ASSERT_TRUE(waitUntil([&] { return m_menus > 0; }));
    const std::map<WebKitContextMenuAction, std::string> expected = {
        {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "_Indietro"},
        {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "_Avanti"},
        {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "A_ggiorna"},
    };
    for (const auto &[action, label] : expected) {
        // Asked first, because the operator[] below would quietly add an empty label for a missing
        // action.
        ASSERT_TRUE(m_labels.count(action)) << "no item for action " << action;
        EXPECT_EQ(m_labels[action], label) << "action " << action;
    }
}

} // namespace
