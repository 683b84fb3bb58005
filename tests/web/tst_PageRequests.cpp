// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The questions pages put to the user (permissions, passwords, script messages) on the real
// engine, answered from code in the dialogs they open.
#include "BrowserFixture.h"
#include "KeyInput.h"
#include "PageDialogs.h"
#include "web/AuthenticationRequests.h"

#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <libsoup/soup.h>

#include "FindWidget.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

const char *const GeoPage = R"(<!DOCTYPE html><title>Posizione</title><body><script>
var results = [];
function ask(n) {
    for (let i = 0; i < n; ++i)
        navigator.geolocation.getCurrentPosition(() => results.push('ok'), e => results.push(e.code));
    return n;
}
window.addEventListener('message', e => results.push(e.data));
function frames(n) {
    for (let i = 0; i < n; ++i) {
        const f = document.createElement('iframe');
        f.srcdoc = '<script>navigator.geolocation.getCurrentPosition(' +
            '() => parent.postMessage("ok", "*"), e => parent.postMessage(e.code, "*"))<\/script>';
        document.body.appendChild(f);
    }
    return n;
}
</script></body>)";

const char *const PlainPage = "<!DOCTYPE html><title>Semplice</title><body>x</body>";

// The permission requests the view emits, seen before any handler of the view's.
class PermissionRequestLog {
public:
    PermissionRequestLog()
    {
        m_class = g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);
        m_signal = g_signal_lookup("permission-request", WEBKIT_TYPE_WEB_VIEW);
        m_hook =
            g_signal_add_emission_hook(m_signal, 0, &PermissionRequestLog::seen, this, nullptr);
    }
    ~PermissionRequestLog()
    {
        g_signal_remove_emission_hook(m_signal, m_hook);
        for (GObject *&request : m_alive) {
            if (request)
                g_object_remove_weak_pointer(request, reinterpret_cast<gpointer *>(&request));
        }
        g_type_class_unref(m_class);
    }
    PermissionRequestLog(const PermissionRequestLog &) = delete;
    PermissionRequestLog &operator=(const PermissionRequestLog &) = delete;

    int count() const { return int(m_alive.size()); }
    int alive() const
    {
        int n = 0;
        for (GObject *request : m_alive)
            n += request != nullptr;
        return n;
    }

private:
    static gboolean seen(GSignalInvocationHint *, guint, const GValue *values, gpointer self)
    {
        auto *log = static_cast<PermissionRequestLog *>(self);
        // A list whose elements never move: each holds a weak pointer.
        GObject *&request = log->m_alive.emplace_back(G_OBJECT(g_value_get_object(&values[1])));
        g_object_add_weak_pointer(request, reinterpret_cast<gpointer *>(&request));
        return TRUE;
    }

    gpointer m_class = nullptr;
    guint m_signal = 0;
    gulong m_hook = 0;
    std::list<GObject *> m_alive;
};

class PageRequestsTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        server.addPage("/geo.html", GeoPage);
        server.addPage("/geo2.html", GeoPage);
        server.addPage("/plain.html", PlainPage);
    }

    void load(const std::string &path, const std::string &title)
    {
        browser().Navigate(server.url(path));
        ASSERT_TRUE(shows(title));
    }

    std::string script(const std::string &code)
    {
        return evaluate(view(), code).value_or("(no answer)");
    }

    // Waits until the script's expression gives that text.
    ::testing::AssertionResult scriptSees(const std::string &expression,
                                          const std::string &expected,
                                          std::chrono::milliseconds timeout = 20s)
    {
        std::string last;
        if (waitUntil([&] { return (last = script(expression)) == expected; }, timeout))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << expression << " gives \"" << last << "\", expected \"" << expected << '"';
    }

    Gtk::Window *ownerWindow()
    {
        return dynamic_cast<Gtk::Window *>(browser().widget().get_toplevel());
    }

    // Runs the call after the script that starts it has returned, so the wait for its end
    // does not hold the dialog up.
    void start(const std::string &call)
    {
        ASSERT_EQ(script("window.done = false; setTimeout(() => { const r = " + call +
                         "; window.seen = r === undefined ? 'undefined' : typeof r === 'boolean' "
                         "? String(r) : typeof r + ' ' + r; window.done = true; }, 0); 1"),
                  "1");
    }

    PermissionRequestLog requestLog;
};

struct GeoCase {
    const char *name;
    void (*answer)(Gtk::Dialog &);
    // The code of the error the page's script sees: 2 when allowed (there is no location
    // service here), 1 when denied.
    const char *seen;
};

const GeoCase geoCases[] = {
    {"Consenti", [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "Consenti")); }, "2"},
    {"Blocca", [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "Blocca")); }, "1"},
    {"WindowClosed", [](Gtk::Dialog &d) { closeWindow(d); }, "1"},
    {"Esc",
     [](Gtk::Dialog &d) {
         giveFocus(d);
         pressKey(d, GDK_KEY_Escape, GdkModifierType(0));
     },
     "1"},
};

class GeolocationTest : public PageRequestsTest, public ::testing::WithParamInterface<GeoCase> {};

} // namespace

TEST_P(GeolocationTest, AnsweredOnceAndRememberedForTheSite)
{
    const GeoCase &c = GetParam();
    load("/geo.html", "Posizione");
    ASSERT_EQ(script("ask(1)"), "1");
    Gtk::Dialog *dialog = waitForDialog("PermissionQuestion");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_title(), "127.0.0.1");
    EXPECT_EQ(shownTexts(*dialog),
              (std::vector<std::string>{
                  "127.0.0.1 vuole conoscere la posizione",
                  "La risposta varrà per questo sito fino alla chiusura di Trelvane."}));
    EXPECT_EQ(shownButtons(*dialog), (std::vector<std::string>{"Blocca", "Consenti"}));
    EXPECT_TRUE(dialog->get_modal());
    EXPECT_EQ(dialog->get_transient_for(), ownerWindow());
    c.answer(*dialog);
    ASSERT_TRUE(scriptSees("results.join(',')", c.seen));
    EXPECT_FALSE(dialog->get_visible());
    EXPECT_TRUE(waitUntil([&] { return requestLog.alive() == 0; }));

    // Another page of the site: its request is answered the same, and nothing is asked.
    load("/geo2.html", "Posizione");
    const int before = requestLog.count();
    ASSERT_EQ(script("ask(1)"), "1");
    bool asked = false;
    ASSERT_TRUE(waitUntil([&] {
        asked = asked || shownWindow("PermissionQuestion");
        return script("results.join(',')") == c.seen;
    }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(requestLog.count(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, GeolocationTest, ::testing::ValuesIn(geoCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageRequestsTest, QuestionOfAPageLeftIsDeniedAndGoes)
{
    load("/geo.html", "Posizione");
    ASSERT_EQ(script("ask(3)"), "3");
    Gtk::Dialog *dialog = waitForDialog("PermissionQuestion");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(requestLog.alive(), 1);
    load("/plain.html", "Semplice");
    EXPECT_FALSE(dialog->get_visible());
    EXPECT_TRUE(waitUntil([&] { return requestLog.alive() == 0; }));
    // Nobody answered: the site is asked again.
    load("/geo.html", "Posizione");
    ASSERT_EQ(script("ask(1)"), "1");
    dialog = waitForDialog("PermissionQuestion");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(press(*dialog, "Blocca"));
    EXPECT_TRUE(scriptSees("results.join(',')", "1"));
}

namespace {

struct NotificationCase {
    const char *button;
    const char *seen;
};

class NotificationTest : public PageRequestsTest,
                         public ::testing::WithParamInterface<NotificationCase> {};

} // namespace

TEST_P(NotificationTest, AskedOnAUserGesture)
{
    load("/plain.html", "Semplice");
    // Scripts run from here count as the user's gesture.
    ASSERT_EQ(script("Notification.requestPermission().then(p => { window.seen = p; }); 1"), "1");
    Gtk::Dialog *dialog = waitForDialog("PermissionQuestion");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownTexts(*dialog).at(0), "127.0.0.1 vuole mostrare notifiche");
    ASSERT_TRUE(press(*dialog, GetParam().button));
    EXPECT_TRUE(scriptSees("String(window.seen)", GetParam().seen));
}

INSTANTIATE_TEST_SUITE_P(Answers, NotificationTest,
                         ::testing::Values(NotificationCase{"Consenti", "granted"},
                                           NotificationCase{"Blocca", "denied"}),
                         [](const auto &info) { return std::string(info.param.button); });

TEST_F(PageRequestsTest, TwoHundredRequestsAtOnceAreEachAnsweredAndTheWindowGoesOn)
{
    load("/geo.html", "Posizione");
    for (int batch = 0; batch < 3; ++batch) {
        SCOPED_TRACE(batch);
        // Frames of their own ask each, and the page asks a hundred times more.
        ASSERT_EQ(script("results = []; frames(100) + ask(100)"), "200");
        if (batch == 0) {
            Gtk::Dialog *dialog = waitForDialog("PermissionQuestion");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(shownTexts(*dialog).at(0), "127.0.0.1 vuole conoscere la posizione");
            ASSERT_TRUE(press(*dialog, "Consenti"));
        }
        ASSERT_TRUE(
            scriptSees("results.length + ' ' + results.filter(r => r === 2).length", "200 200"));
        EXPECT_EQ(shownWindow("PermissionQuestion"), nullptr);
        ASSERT_EQ(script("document.title = 'Giro " + std::to_string(batch) + "'; 1"), "1");
        ASSERT_TRUE(shows("Giro " + std::to_string(batch)));
        EXPECT_TRUE(waitUntil([&] { return requestLog.alive() == 0; }));
    }
    EXPECT_GT(requestLog.count(), 3);
}

// --- Authentication -------------------------------------------------------------------------

namespace {

// A server on 127.0.0.1 that guards one page with HTTP Basic authentication. It runs on the
// test's main loop, which the waits turn.
class GuardedServer {
public:
    static constexpr const char *Realm = "Archivio <b>riservato</b> & co";

    GuardedServer()
    {
        m_server = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(m_server, nullptr, &GuardedServer::handle, this, nullptr);
        GError *error = nullptr;
        if (!soup_server_listen_local(m_server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return;
        }
        GSList *uris = soup_server_get_uris(m_server);
        m_port = g_uri_get_port(static_cast<GUri *>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~GuardedServer()
    {
        soup_server_disconnect(m_server);
        g_object_unref(m_server);
    }
    GuardedServer(const GuardedServer &) = delete;
    GuardedServer &operator=(const GuardedServer &) = delete;

    int port() const { return m_port; }
    std::string url(const std::string &path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // What came in the Authorization header of each request for the page, in order.
    std::vector<std::string> authorizations;

private:
    static void handle(SoupServer *, SoupServerMessage *message, const char *path, GHashTable *,
                       gpointer self)
    {
        auto *server = static_cast<GuardedServer *>(self);
        if (g_strcmp0(path, "/riservata.html") != 0) {
            soup_server_message_set_status(message, 404, nullptr);
            return;
        }
        const char *authorization = soup_message_headers_get_one(
            soup_server_message_get_request_headers(message), "Authorization");
        server->authorizations.push_back(authorization ? authorization : "");
        // "utente" / "segreto"
        if (g_strcmp0(authorization, "Basic dXRlbnRlOnNlZ3JldG8=") == 0) {
            const char body[] = "<!DOCTYPE html><title>Riservata</title><body>dentro</body>";
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, body,
                                             sizeof body - 1);
            return;
        }
        const char body[] = "<!DOCTYPE html><title>Negata</title><body>fuori</body>";
        soup_message_headers_append(soup_server_message_get_response_headers(message),
                                    "WWW-Authenticate",
                                    (std::string("Basic realm=\"") + Realm + "\"").c_str());
        soup_server_message_set_status(message, 401, nullptr);
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, body,
                                         sizeof body - 1);
    }

    SoupServer *m_server = nullptr;
    int m_port = 0;
};

// The credentials the program hands the engine, as it creates them: the test links with
// --wrap=webkit_credential_new, so every one passes here on its way to the engine.
std::vector<WebKitCredentialPersistence> credentialsCreated;

extern "C" WebKitCredential *__real_webkit_credential_new(const gchar *username,
                                                          const gchar *password,
                                                          WebKitCredentialPersistence persistence);
extern "C" WebKitCredential *__wrap_webkit_credential_new(const gchar *username,
                                                          const gchar *password,
                                                          WebKitCredentialPersistence persistence)
{
    credentialsCreated.push_back(persistence);
    return __real_webkit_credential_new(username, password, persistence);
}

class AuthenticationTest : public PageRequestsTest {
protected:
    Gtk::Dialog *asked()
    {
        Gtk::Dialog *dialog = waitForDialog("AuthenticationDialog");
        if (!dialog)
            ADD_FAILURE() << "no authentication dialog";
        return dialog;
    }
    std::vector<std::string> expectedTexts(bool retry) const
    {
        std::vector<std::string> texts = {"127.0.0.1:" + std::to_string(guarded.port()) +
                                              " chiede un nome utente e una password.",
                                          "Area: «Archivio <b>riservato</b> & co»"};
        if (retry)
            texts.push_back("Nome utente o password non corretti.");
        texts.push_back(
            "La connessione non è cifrata: la password può essere letta lungo il percorso.");
        // The grid lists its children last first.
        texts.push_back("Password");
        texts.push_back("Nome utente");
        return texts;
    }
    static void fill(Gtk::Dialog &dialog, const std::string &user, const std::string &password)
    {
        named<Gtk::Entry>(dialog, "user").set_text(user);
        named<Gtk::Entry>(dialog, "password").set_text(password);
    }

    GuardedServer guarded;
};

} // namespace

TEST(AuthenticationSite, IsNamedAsItsAddressShowsIt)
{
    const struct {
        const char *scheme;
        const char *host;
        unsigned port;
        const char *shown;
    } cases[] = {
        // The engine gives 0 for the scheme's default port.
        {"http", "127.0.0.1", 0, "127.0.0.1"},
        {"http", "example.org", 80, "example.org"},
        {"https", "example.org", 443, "example.org"},
        {"https", "example.org", 0, "example.org"},
        {"http", "127.0.0.1", 8080, "127.0.0.1:8080"},
        {"https", "example.org", 80, "example.org:80"},
        {"http", "example.org", 443, "example.org:443"},
        {"https", "example.org", 8443, "example.org:8443"},
        {"http", "::1", 0, "[::1]"},
        {"http", "::1", 8080, "[::1]:8080"},
        {"ftp", "example.org", 21, "example.org:21"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AuthenticationRequests::siteName(c.scheme, c.host, c.port), c.shown)
            << c.scheme << " " << c.host << " " << c.port;
    }
}

TEST_F(AuthenticationTest, RightPasswordLoadsThePage)
{
    browser().Navigate(guarded.url("/riservata.html"));
    Gtk::Dialog *dialog = asked();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_title(), "Autenticazione richiesta");
    EXPECT_EQ(shownTexts(*dialog), expectedTexts(false));
    EXPECT_EQ(shownButtons(*dialog), (std::vector<std::string>{"Annulla", "Accedi"}));
    EXPECT_TRUE(dialog->get_modal());
    EXPECT_EQ(dialog->get_transient_for(), ownerWindow());
    auto &password = named<Gtk::Entry>(*dialog, "password");
    EXPECT_FALSE(password.get_visibility());
    EXPECT_EQ(named<Gtk::Entry>(*dialog, "user").get_text(), "");
    fill(*dialog, "utente", "segreto");
    ASSERT_TRUE(press(*dialog, "Accedi"));
    EXPECT_EQ(password.get_text(), "");
    EXPECT_FALSE(dialog->get_visible());
    ASSERT_TRUE(shows("Riservata"));
    EXPECT_EQ(guarded.authorizations, (std::vector<std::string>{"", "Basic dXRlbnRlOnNlZ3JldG8="}));
}

TEST_F(AuthenticationTest, WrongPasswordIsAskedAgainAndSaysSo)
{
    browser().Navigate(guarded.url("/riservata.html"));
    Gtk::Dialog *dialog = asked();
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, "utente", "sbagliata");
    // Enter in the password field logs in.
    named<Gtk::Entry>(*dialog, "password").activate();
    ASSERT_TRUE(waitUntil([&] { return guarded.authorizations.size() == 2; }));
    dialog = asked();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shownTexts(*dialog) == expectedTexts(true); }))
        << ::testing::PrintToString(shownTexts(*dialog));
    // The name stays; only the password is to be typed again.
    EXPECT_EQ(named<Gtk::Entry>(*dialog, "user").get_text(), "utente");
    EXPECT_EQ(named<Gtk::Entry>(*dialog, "password").get_text(), "");
    EXPECT_TRUE(named<Gtk::Entry>(*dialog, "password").is_focus());
    fill(*dialog, "utente", "segreto");
    ASSERT_TRUE(press(*dialog, "Accedi"));
    ASSERT_TRUE(shows("Riservata"));
    EXPECT_EQ(guarded.authorizations.size(), 3u);
}

namespace {

struct CancelCase {
    const char *name;
    void (*answer)(Gtk::Dialog &);
};

const CancelCase cancelCases[] = {
    {"Annulla", [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "Annulla")); }},
    {"Esc",
     [](Gtk::Dialog &d) {
         giveFocus(d);
         pressKey(d, GDK_KEY_Escape, GdkModifierType(0));
     }},
    {"WindowClosed", [](Gtk::Dialog &d) { closeWindow(d); }},
};

class CancelTest : public AuthenticationTest, public ::testing::WithParamInterface<CancelCase> {};

} // namespace

TEST_P(CancelTest, CancelledLoadEndsWithoutThePage)
{
    load("/plain.html", "Semplice");
    browser().Navigate(guarded.url("/riservata.html"));
    Gtk::Dialog *dialog = asked();
    ASSERT_NE(dialog, nullptr);
    named<Gtk::Entry>(*dialog, "password").set_text("mezza");
    GetParam().answer(*dialog);
    ASSERT_TRUE(waitUntil([&] { return !dialog->get_visible(); }));
    EXPECT_EQ(named<Gtk::Entry>(*dialog, "password").get_text(), "");
    ASSERT_TRUE(settles());
    EXPECT_NE(browser().LocationName(), "Riservata");
    EXPECT_NE(browser().LocationName(), "Negata");
    EXPECT_EQ(guarded.authorizations.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, CancelTest, ::testing::ValuesIn(cancelCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A login is kept for the session: the engine is told so, and nothing of it reaches the files of
// the data folders (the test's home holds them all).
TEST_F(AuthenticationTest, NothingOfALoginReachesTheDisk)
{
    credentialsCreated.clear();
    browser().Navigate(guarded.url("/riservata.html"));
    Gtk::Dialog *dialog = asked();
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, "utente", "segreto");
    ASSERT_TRUE(press(*dialog, "Accedi"));
    ASSERT_TRUE(shows("Riservata"));
    EXPECT_EQ(credentialsCreated, (std::vector<WebKitCredentialPersistence>{
                                      WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION}));

    // A later load: what the engine writes of the login is written by its end.
    load("/plain.html", "Semplice");
    const char *home = g_getenv("HOME");
    ASSERT_NE(home, nullptr);
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(
             home, std::filesystem::directory_options::skip_permission_denied)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(content.find("segreto"), std::string::npos) << entry.path();
        EXPECT_EQ(content.find("dXRlbnRlOnNlZ3JldG8"), std::string::npos) << entry.path();
        EXPECT_EQ(content.find(std::string("s\0e\0g\0r\0e\0t\0o", 13)), std::string::npos)
            << entry.path();
    }
    EXPECT_GT(files, 0) << "the engine wrote nothing under " << home;
}

TEST_F(AuthenticationTest, StoppedLoadTakesTheQuestionAway)
{
    browser().Navigate(guarded.url("/riservata.html"));
    Gtk::Dialog *dialog = asked();
    ASSERT_NE(dialog, nullptr);
    browser().Stop();
    EXPECT_TRUE(waitUntil([&] { return !dialog->get_visible(); }));
    ASSERT_TRUE(settles());
    load("/plain.html", "Semplice");
}

// --- Script dialogs -------------------------------------------------------------------------

namespace {

struct ScriptCase {
    const char *name;
    const char *call;
    std::vector<std::string> texts;
    std::vector<std::string> buttons;
    void (*answer)(Gtk::Dialog &);
    const char *seen;
};

void typeInto(Gtk::Dialog &d, const std::string &text)
{
    named<Gtk::Entry>(d, "text").set_text(text);
}

const ScriptCase scriptCases[] = {
    {"Alert",
     "alert('Ciao <b>mondo</b> & altro')",
     {"Ciao <b>mondo</b> & altro"},
     {"OK"},
     [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "OK")); },
     "undefined"},
    {"AlertEsc",
     "alert('a')",
     {"a"},
     {"OK"},
     [](Gtk::Dialog &d) {
         giveFocus(d);
         pressKey(d, GDK_KEY_Escape, GdkModifierType(0));
     },
     "undefined"},
    {"ConfirmOk",
     "confirm('Davvero?')",
     {"Davvero?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "OK")); },
     "true"},
    {"ConfirmEnter",
     "confirm('Davvero?')",
     {"Davvero?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) {
         giveFocus(d);
         pressKey(d, GDK_KEY_Return, GdkModifierType(0));
     },
     "true"},
    {"ConfirmAnnulla",
     "confirm('Davvero?')",
     {"Davvero?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "Annulla")); },
     "false"},
    {"ConfirmClosed",
     "confirm('Davvero?')",
     {"Davvero?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) { closeWindow(d); },
     "false"},
    {"PromptDefault",
     "prompt('Nome?', 'Mario')",
     {"Nome?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) {
         EXPECT_EQ(named<Gtk::Entry>(d, "text").get_text(), "Mario");
         ASSERT_TRUE(press(d, "OK"));
     },
     "string Mario"},
    {"PromptTyped",
     "prompt('Nome?')",
     {"Nome?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) {
         EXPECT_EQ(named<Gtk::Entry>(d, "text").get_text(), "");
         typeInto(d, "Luigi <i>");
         ASSERT_TRUE(press(d, "OK"));
     },
     "string Luigi <i>"},
    {"PromptEnter",
     "prompt('Nome?', 'x')",
     {"Nome?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) {
         typeInto(d, "Anna");
         named<Gtk::Entry>(d, "text").activate();
     },
     "string Anna"},
    {"PromptAnnulla",
     "prompt('Nome?', 'Mario')",
     {"Nome?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "Annulla")); },
     "object null"},
    {"PromptEsc",
     "prompt('Nome?', 'Mario')",
     {"Nome?"},
     {"Annulla", "OK"},
     [](Gtk::Dialog &d) {
         giveFocus(d);
         pressKey(d, GDK_KEY_Escape, GdkModifierType(0));
     },
     "object null"},
};

class ScriptDialogTest : public PageRequestsTest,
                         public ::testing::WithParamInterface<ScriptCase> {};

} // namespace

TEST_P(ScriptDialogTest, AnswerReachesTheScript)
{
    const ScriptCase &c = GetParam();
    load("/plain.html", "Semplice");
    start(c.call);
    Gtk::Dialog *dialog = waitForDialog("ScriptMessageDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_title(), "127.0.0.1");
    EXPECT_EQ(shownTexts(*dialog), c.texts);
    EXPECT_EQ(shownButtons(*dialog), c.buttons);
    EXPECT_TRUE(dialog->get_modal());
    EXPECT_EQ(dialog->get_transient_for(), ownerWindow());
    c.answer(*dialog);
    EXPECT_TRUE(scriptSees("window.done ? window.seen : '-'", c.seen));
    EXPECT_FALSE(dialog->get_visible());
}

INSTANTIATE_TEST_SUITE_P(Calls, ScriptDialogTest, ::testing::ValuesIn(scriptCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageRequestsTest, EndlessAlertsCanBeSilenced)
{
    load("/plain.html", "Semplice");
    ASSERT_EQ(script("setTimeout(() => { let n = 0; while (n < 2000) { alert('Ancora ' + n); "
                     "++n; } document.title = 'Basta ' + n; }, 0); 1"),
              "1");
    Gtk::Dialog *dialog = waitForDialog("ScriptMessageDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownTexts(*dialog), (std::vector<std::string>{"Ancora 0"}));
    ASSERT_TRUE(press(*dialog, "OK"));
    // The second message may silence the page.
    ASSERT_TRUE(waitUntil([&] {
        dialog = dynamic_cast<Gtk::Dialog *>(shownWindow("ScriptMessageDialog"));
        return dialog && shownTexts(*dialog) ==
                             std::vector<std::string>{
                                 "Ancora 1", "Non mostrare altri messaggi da questa pagina"};
    }));
    auto &silence = named<Gtk::CheckButton>(*dialog, "silence");
    EXPECT_FALSE(silence.get_active());
    silence.set_active(true);
    ASSERT_TRUE(press(*dialog, "OK"));
    ASSERT_TRUE(shows("Basta 2000"));
    EXPECT_EQ(shownWindow("ScriptMessageDialog"), nullptr);
    // Another page is heard again.
    load("/geo.html", "Posizione");
    start("confirm('Di nuovo?')");
    dialog = waitForDialog("ScriptMessageDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownTexts(*dialog), (std::vector<std::string>{"Di nuovo?"}));
    ASSERT_TRUE(press(*dialog, "OK"));
    EXPECT_TRUE(scriptSees("window.done ? window.seen : '-'", "true"));
}

TEST_F(PageRequestsTest, MessageOfAPageWhoseProcessEndsCloses)
{
    load("/plain.html", "Semplice");
    start("prompt('Resto?')");
    Gtk::Dialog *dialog = waitForDialog("ScriptMessageDialog");
    ASSERT_NE(dialog, nullptr);
    webkit_web_view_terminate_web_process(view());
    EXPECT_TRUE(waitUntil([&] { return !shownWindow("ScriptMessageDialog"); }));
    ASSERT_TRUE(shows("La pagina si è bloccata"));
    load("/geo.html", "Posizione");
}

TEST_F(PageRequestsTest, MessageOfAPageLeftForAnotherCloses)
{
    load("/plain.html", "Semplice");
    start("confirm('Resto?')");
    Gtk::Dialog *dialog = waitForDialog("ScriptMessageDialog");
    ASSERT_NE(dialog, nullptr);
    browser().Navigate(server.url("/geo.html"));
    ASSERT_TRUE(shows("Posizione"));
    EXPECT_FALSE(dialog->get_visible());
}
