// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserFixture.h"
#include "KeyInput.h"

#include <glib.h>
#include <glibmm/main.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

// Checks the engine around the pages: the sandbox of its processes, the directories it writes to,
// the choice of compositing and the loading of spelling dictionaries. Tests on the browser fixture
// compare the engine's state, read through the WebKit API, with what the page, the disk or the
// process tree shows. The compositing test builds engines of its own, with the environment
// variable set before each. For spelling, a page merely shown loads nothing, the first right click
// or a pause after a key loads the dictionaries, and the context menu then offers guesses.
class WebEngineTest : public BrowserFixture {};

std::filesystem::path under(const char *base, const char *name)
{
    return std::filesystem::path(base) / name;
}

} // namespace

TEST_F(WebEngineTest, WebProcessRunsInTheSandbox)
{
    ASSERT_TRUE(engine().sandboxed());
    EXPECT_TRUE(webkit_web_context_get_sandbox_enabled(engine().context()));
    server.addPage("/a.html", "<html><head><title>A</title></head></html>");
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("A"));

    bool bwrap = false;
    bool webProcessInside = false;
    // Two separate facts are gathered: that bwrap runs at all among this process's descendants,
    // and that a web process has it as an ancestor.
    for (const pid_t pid : descendants()) {
        const std::string program = executableOf(pid);
        bwrap = bwrap || program == "/usr/bin/bwrap";
        if (program.find("WebKitWebProcess") == std::string::npos)
            continue;
        // Climbs from the web process to this one, so a chain of test, bwrap, WebKitWebProcess is
        // recognised however many processes lie between. Pid 1 also ends the climb, for a process
        // whose parents have gone.
        for (pid_t up = parentOf(pid); up > 1 && up != getpid(); up = parentOf(up))
            webProcessInside = webProcessInside || executableOf(up) == "/usr/bin/bwrap";
    }
    EXPECT_TRUE(bwrap);
    EXPECT_TRUE(webProcessInside);
}

TEST_F(WebEngineTest, WebsiteDataLandsUnderTheApplicationsDirectories)
{
    const auto data = under(g_get_user_data_dir(), "trelvane");
    const auto cache = under(g_get_user_cache_dir(), "trelvane");
    EXPECT_EQ(engine().dataDirectory(), data.string());
    EXPECT_EQ(engine().cacheDirectory(), cache.string());
    // The scratch home of the test, never the user's.
    EXPECT_EQ(data.string().rfind(g_get_home_dir(), 0), 0u);

    TestHttpServer::Page page;
    page.body = "<html><head><title>Dati</title></head><body><script>"
                "localStorage.setItem('k', 'v');</script></body></html>";
    // Max-Age makes the cookie persistent; a session cookie would not have to reach the disk.
    page.headers = {{"Set-Cookie", "gusto=cioccolato; Max-Age=3600; Path=/"}};
    server.addPage("/data.html", page);
    browser().Navigate(server.typed("/data.html"));
    ASSERT_TRUE(shows("Dati"));

    std::error_code error;
    // On a missing file file_size returns the largest value, which is above zero, so the error
    // code must be checked too. It is read after the call that sets it.
    EXPECT_TRUE(waitUntil(
        [&] { return std::filesystem::file_size(data / "cookies.sqlite", error) > 0 && !error; }));
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::filesystem::exists(data / "localstorage", error) ||
                   std::filesystem::exists(data / "storage", error);
        },
        10s));
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    // Nothing under the engine's default, the program's name.
    EXPECT_FALSE(std::filesystem::exists(under(g_get_user_data_dir(), g_get_prgname())));
}

TEST_F(WebEngineTest, NoAcceleratedCompositingWhereGlRendersInSoftware)
{
    // The test has a fixed outcome only when neither the variable nor a GPU device has a say, so
    // it skips otherwise.
    if (g_getenv("TRELVANE_COMPOSITING"))
        GTEST_SKIP() << "TRELVANE_COMPOSITING decides here";
    std::error_code error;
    if (std::filesystem::exists("/dev/dri", error))
        GTEST_SKIP() << "a GPU device is there";
    EXPECT_FALSE(engine().compositing());
    EXPECT_EQ(
        webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view())),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

TEST(WebEngineCompositing, ForcedOnKeepsTheEnginesDefault)
{
    g_setenv("TRELVANE_COMPOSITING", "on", TRUE);
    trelvane::WebEngine on("trelvane");
    EXPECT_TRUE(on.compositing());
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(on.settings()),
              WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    g_setenv("TRELVANE_COMPOSITING", "off", TRUE);
    trelvane::WebEngine off("trelvane");
    EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(off.settings()),
              WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The environment belongs to the whole process: left set, the variable would make
    // NoAcceleratedCompositingWhereGlRendersInSoftware skip if it ran later.
    g_unsetenv("TRELVANE_COMPOSITING");
}

namespace {

// The context menu the view would open, caught before it shows.
struct CaughtMenu {
    bool opened = false;
    std::vector<std::string> guesses;
    bool learnSpelling = false;

    // Runs within the signal, with self pointing at the CaughtMenu of the test. Returning TRUE
    // tells WebKit that the menu is dealt with, so none is shown and nothing waits for a choice.
    static gboolean caught(WebKitWebView *, WebKitContextMenu *menu, GdkEvent *,
                           WebKitHitTestResult *, gpointer self)
    {
        auto *caught = static_cast<CaughtMenu *>(self);
        caught->opened = true;
        for (GList *item = webkit_context_menu_get_items(menu); item; item = item->next) {
            auto *entry = static_cast<WebKitContextMenuItem *>(item->data);
            const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(entry);
            if (action == WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS) {
                // The item's label is there only through its GtkAction.
                G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                caught->guesses.push_back(
                    gtk_action_get_label(webkit_context_menu_item_get_action(entry)));
                G_GNUC_END_IGNORE_DEPRECATIONS
            }
            // Once true it stays true, whatever entries follow.
            caught->learnSpelling =
                caught->learnSpelling || action == WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING;
        }
        return TRUE;
    }
};

// A press and release of the right button at (x, y) of the view, as GTK delivers them.
void rightClick(WebKitWebView *view, double x, double y)
{
    GtkWidget *widget = GTK_WIDGET(view);
    GdkWindow *window = gtk_widget_get_window(widget);
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent *event = gdk_event_new(type);
        // gdk_event_free drops a reference to the window, so the event needs one of its own.
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = x;
        event->button.y = y;
        event->button.button = GDK_BUTTON_SECONDARY;
        // GDK reports the state as it was just before the event: no button for the press, the
        // right one for the release.
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON3_MASK : 0;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(
                                        gdk_window_get_display(window))));
        // Goes straight to the view and, if unhandled, to its parents, without passing through the
        // display's queue.
        gtk_propagate_event(widget, event);
        gdk_event_free(event);
    }
}

} // namespace

TEST(WebEngineSpelling, ItalianFirstThenTheLocalesLanguages)
{
    // The expected lists show the rules: codeset and modifier are cut off, C and POSIX are
    // dropped, repeats are left out and Italian comes first. So ca_ES.UTF-8@valencia,
    // ca_ES@valencia and ca_ES give one ca_ES, followed by ca.
    const struct {
        std::vector<const char *> names;
        std::vector<std::string> languages;
    } cases[] = {
        {{"C"}, {"it_IT"}},
        {{}, {"it_IT"}},
        {{"it_IT.UTF-8", "it_IT", "it.UTF-8", "it", "C"}, {"it_IT", "it"}},
        {{"de_DE.UTF-8", "de_DE", "de.UTF-8", "de", "C"}, {"it_IT", "de_DE", "de"}},
        {{"ca_ES.UTF-8@valencia", "ca_ES@valencia", "ca_ES", "ca", "POSIX"},
         {"it_IT", "ca_ES", "ca"}},
        // LANGUAGE=fr:en_GB
        {{"fr", "en_GB", "en", "C"}, {"it_IT", "fr", "en_GB", "en"}},
    };
    for (const auto &c : cases) {
        // The function reads up to a null pointer, so a copy of the const list gets one appended;
        // the empty case becomes a list of null alone.
        std::vector<const char *> names = c.names;
        names.push_back(nullptr);
        EXPECT_EQ(trelvane::WebEngine::spellingLanguages(names.data()), c.languages)
            << ::testing::PrintToString(c.names);
    }
}

// How the user first works in the page: a right click on the word, or a key.
enum class FirstInput { RightClick, Key };

// BrowserFixture already brings the googletest base class, so only the parameter interface is
// added; TestWithParam would bring that base a second time.
class WebEngineSpellingTest : public BrowserFixture,
                              public ::testing::WithParamInterface<FirstInput> {};

TEST_P(WebEngineSpellingTest, DictionariesLoadWhenTheUserFirstWorksInAPageThenTheMenuOffersGuesses)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/share/hunspell/it_IT.dic"))
        << "the Italian dictionary (hunspell-it) is not installed";
    // The field sits at the page's corner with no margin, border or padding, so the click at (40,
    // 20) lands on the word's first line.
    server.addPage("/testo.html",
                   "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Testo</title>"
                   "<style>body { margin: 0 } textarea { position: absolute; left: 0; top: 0; "
                   "width: 600px; height: 100px; margin: 0; padding: 0; border: 0; "
                   "font: 40px monospace }</style></head>"
                   "<body><textarea>sbagliatta</textarea></body></html>");
    browser().Navigate(server.typed("/testo.html"));
    ASSERT_TRUE(shows("Testo"));
    // A page that is only read loads no dictionary.
    EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(engine().context()));
    const char *const *none = webkit_web_context_get_spell_checking_languages(engine().context());
    EXPECT_TRUE(!none || !*none);

    // The word selected in the field, as a click on it would select it.
    ASSERT_EQ(evaluate(view(), "const t = document.querySelector('textarea'); t.focus(); "
                               "t.setSelectionRange(0, 10); t.selectionEnd"),
              std::optional<std::string>("10"));
    // The key variant loads the dictionaries before the menu is asked for; in the other one the
    // right click further down is the first input.
    if (GetParam() == FirstInput::Key) {
        Gtk::Window &window = focusPage();
        // Esc changes nothing in the field.
        pressKey(window, GDK_KEY_Escape);
        // Once the key has gone to the page.
        EXPECT_TRUE(waitUntil(
            [&] { return webkit_web_context_get_spell_checking_enabled(engine().context()); }));
    }

    CaughtMenu menu;
    const gulong handler =
        g_signal_connect(view(), "context-menu", G_CALLBACK(&CaughtMenu::caught), &menu);
    rightClick(view(), 40, 20);
    EXPECT_TRUE(waitUntil([&] { return menu.opened; }));
    // The handler writes to a local variable, so it must go before the test ends.
    g_signal_handler_disconnect(view(), handler);
    EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(engine().context()));
    const char *const *languages =
        webkit_web_context_get_spell_checking_languages(engine().context());
    ASSERT_NE(languages, nullptr);
    EXPECT_STREQ(languages[0], "it_IT");
    EXPECT_TRUE(std::find(menu.guesses.begin(), menu.guesses.end(), "sbagliata") !=
                menu.guesses.end())
        << ::testing::PrintToString(menu.guesses);
    EXPECT_TRUE(menu.learnSpelling);
}

TEST_F(WebEngineTest, KeysTypedInARowReachThePageBeforeTheDictionariesLoad)
{
    // The page records each key with a space after it, so abcd typed in order becomes "a b c d "
    // with the last space.
    server.addPage("/tasti.html", "<title>Tasti</title><body><script>"
                                  "addEventListener('keydown', e => { document.body.dataset.keys "
                                  "= (document.body.dataset.keys || '') + e.key + ' '; });"
                                  "</script></body>");
    browser().Navigate(server.typed("/tasti.html"));
    ASSERT_TRUE(shows("Tasti"));
    Gtk::Window &window = focusPage();
    typeText(window, "abcd");
    EXPECT_TRUE(waitUntil([&] {
        return evaluate(view(), "document.body.dataset.keys || ''") ==
               std::optional<std::string>("a b c d ");
    }));
    // The keys have arrived, and the dictionaries must still be waiting.
    EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(engine().context()));
    // Once typing pauses.
    EXPECT_TRUE(waitUntil(
        [&] { return webkit_web_context_get_spell_checking_enabled(engine().context()); }));
}

TEST_F(WebEngineTest, ModifiersAloneDoNotHoldBackTheDictionaries)
{
    server.addPage("/a.html", "<title>A</title><p>a</p>");
    browser().Navigate(server.typed("/a.html"));
    ASSERT_TRUE(shows("A"));
    Gtk::Window &window = focusPage();
    pressKey(window, GDK_KEY_a);
    // Shift, Ctrl and Alt, each pressed alone, every 300 ms for 6 s: the typing pause counts
    // from the last key that typed.
    constexpr guint modifiers[] = {GDK_KEY_Shift_L, GDK_KEY_Control_L, GDK_KEY_Alt_L};
    constexpr int Presses = 20;
    int pressed = 0;
    // The lambda returns true while presses remain: the twentieth makes 20 < 20 false, which
    // removes the timer. The remainder by three runs through Shift, Ctrl and Alt in turn.
    sigc::connection presser = Glib::signal_timeout().connect(
        [&] {
            pressKey(window, modifiers[pressed % 3]);
            return ++pressed < Presses;
        },
        300);
    // Ends at whichever comes first, so the last expectation can tell dictionaries loaded in
    // between from those that came only after the presses ran out.
    EXPECT_TRUE(waitUntil([&] {
        return webkit_web_context_get_spell_checking_enabled(engine().context()) ||
               pressed == Presses;
    }));
    // The timer may still be running, and its lambda refers to locals.
    presser.disconnect();
    EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(engine().context()))
        << "after " << pressed << " modifiers";
    EXPECT_LT(pressed, Presses);
}

INSTANTIATE_TEST_SUITE_P(FirstInputs, WebEngineSpellingTest,
                         ::testing::Values(FirstInput::RightClick, FirstInput::Key),
                         [](const ::testing::TestParamInfo<FirstInput> &info) {
                             return info.param == FirstInput::Key ? "Key" : "RightClick";
                         });
