// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The permission questions against requests of the test's own making: each one counts how often
// it was allowed and denied.
#include "KeyInput.h"
#include "PageDialogs.h"
#include "RecordingReporter.h"

#include "web/PermissionKind.h"
#include "web/PermissionRequests.h"
#include "web/SiteOrigin.h"

#include <gtest/gtest.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

using namespace trelvane;
using namespace trelvane::test;

namespace {

// Runs PermissionRequests without an engine, on a GObject that implements WebKit's permission
// interface. A C++ handle owns one reference to each such object, so the tests see both how it was
// answered and whether anything else still holds it. The fixture shares a window, a reporter and
// the PermissionRequests: a test sends requests, answers the dialog that comes up, then compares
// counts and references. The tables towards the end need no dialog and check the wording of the
// questions and the names and keys of sites.
struct CountingRequest {
    // Has to be the first member: GObject uses a pointer to the instance as a pointer to its
    // parent, and the casts in this code rely on both having the same address.
    GObject parent;
    // Starts at zero without any code, since GObject clears the memory of a new instance. That is
    // why the instance init function can stay empty.
    int allowed;
    int denied;
};

struct CountingRequestClass {
    // First for the same reason as in the instance: the type system treats the start of this
    // struct as the parent's class.
    GObjectClass parent;
};

// Lambdas without captures convert to the plain C function pointers that the interface holds. They
// can reach the counters only through the request they are given, hence the cast back to the
// instance type.
void countingRequestInterfaceInit(WebKitPermissionRequestIface *iface)
{
    iface->allow = [](WebKitPermissionRequest *request) {
        ++reinterpret_cast<CountingRequest *>(request)->allowed;
    };
    iface->deny = [](WebKitPermissionRequest *request) {
        ++reinterpret_cast<CountingRequest *>(request)->denied;
    };
}

// The macro declares the two init functions defined below and defines counting_request_get_type,
// which registers the type when first called. The interface is added in that registration; without
// it WEBKIT_PERMISSION_REQUEST would not accept the object.
G_DEFINE_TYPE_WITH_CODE(CountingRequest, counting_request, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(WEBKIT_TYPE_PERMISSION_REQUEST,
                                              countingRequestInterfaceInit))

void counting_request_init(CountingRequest *) {}
void counting_request_class_init(CountingRequestClass *) {}

// A request as the engine makes one: the engine's own reference goes when its signal returns.
class Request {
public:
    Request()
        : m_request(
              static_cast<CountingRequest *>(g_object_new(counting_request_get_type(), nullptr)))
    {
    }
    ~Request() { g_object_unref(m_request); }
    // A copy would drop the same reference a second time in its destructor.
    Request(const Request &) = delete;
    Request &operator=(const Request &) = delete;
    WebKitPermissionRequest *get() const { return WEBKIT_PERMISSION_REQUEST(m_request); }
    int allowed() const { return m_request->allowed; }
    int denied() const { return m_request->denied; }
    int answers() const { return allowed() + denied(); }
    // References beside the test's own.
    int heldElsewhere() const { return int(G_OBJECT(m_request)->ref_count) - 1; }

private:
    CountingRequest *m_request;
};

class PermissionRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.set_default_size(300, 200);
        window.show();
        // The window is handed over by a callback, so a test can also stand for a browser without
        // one by returning null. The callback points into the fixture, so the object must not
        // outlive it.
        requests = std::make_unique<PermissionRequests>(reporter, [this] { return &window; });
    }
    void TearDown() override
    {
        // Destroyed before the reports are read, so that a report made during destruction counts
        // too. The front() in the message is evaluated only when the expectation fails, that is,
        // when the list is not empty.
        requests.reset();
        EXPECT_TRUE(reporter.reports.empty()) << reporter.reports.front();
    }

    Gtk::Dialog *question() { return waitForDialog("PermissionQuestion", std::chrono::seconds(2)); }

    RecordingReporter reporter;
    Gtk::Window window;
    // Held by pointer so that a test can destroy it while requests wait, or put another in its
    // place.
    std::unique_ptr<PermissionRequests> requests;
};

} // namespace

TEST_F(PermissionRequestsTest, AsksInAModalDialogOfTheWindowWithBloccaFocused)
{
    Request request;
    ASSERT_TRUE(requests->request(request.get(), "http://127.0.0.1:8080/pagina.html"));
    Gtk::Dialog *dialog = question();
    ASSERT_NE(dialog, nullptr);
    // The title and the text name the host alone, although the port takes part in telling sites
    // apart.
    EXPECT_EQ(dialog->get_title(), "127.0.0.1");
    EXPECT_EQ(shownTexts(*dialog),
              (std::vector<std::string>{
                  "127.0.0.1 chiede un'autorizzazione",
                  "La risposta varrà per questo sito fino alla chiusura di Trelvane."}));
    EXPECT_EQ(shownButtons(*dialog), (std::vector<std::string>{"Blocca", "Consenti"}));
    EXPECT_TRUE(dialog->get_modal());
    EXPECT_EQ(dialog->get_transient_for(), &window);
    EXPECT_EQ(dialog->get_focus(), buttonLabelled(*dialog, "Blocca"));
    EXPECT_EQ(request.answers(), 0);
    // The one extra reference keeps the request alive while its question is open, after the engine
    // has dropped its own. Once answered, the count must be back to 0, or the request would leak.
    EXPECT_EQ(request.heldElsewhere(), 1);
}

namespace {

struct AnswerCase {
    const char *name;
    // How the user answers the question.
    void (*answer)(Gtk::Dialog &);
    // The counts expected for one request: one of the two is 1 and the other 0, so an answer given
    // twice fails as well.
    int allowed;
    int denied;
};

// Only pressing Consenti allows. Closing the window and both keys deny, Enter because Blocca has
// the focus when the question opens.
const AnswerCase answerCases[] = {
    {"Consenti", [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "Consenti")); }, 1, 0},
    {"Blocca", [](Gtk::Dialog &d) { ASSERT_TRUE(press(d, "Blocca")); }, 0, 1},
    {"Esc", [](Gtk::Dialog &d) { pressKey(d, GDK_KEY_Escape, GdkModifierType(0)); }, 0, 1},
    {"Enter", [](Gtk::Dialog &d) { pressKey(d, GDK_KEY_Return, GdkModifierType(0)); }, 0, 1},
    {"WindowClosed", [](Gtk::Dialog &d) { closeWindow(d); }, 0, 1},
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class AnswerTest : public PermissionRequestsTest,
                   public ::testing::WithParamInterface<AnswerCase> {};

} // namespace

// Three requests go through each case: the first is asked and answered, the second comes from
// another path of the same origin and gets the remembered answer, the third comes from port 8081
// and is asked anew.
TEST_P(AnswerTest, AnswerStandsForTheSiteAndKindUntilTheEnd)
{
    const AnswerCase &c = GetParam();
    Request first;
    requests->request(first.get(), "http://127.0.0.1:8080/a.html");
    Gtk::Dialog *dialog = question();
    ASSERT_NE(dialog, nullptr);
    giveFocus(*dialog);
    c.answer(*dialog);
    // Waits for an answer of either sort, so that a wrong one shows in the counts below and not as
    // a timeout.
    ASSERT_TRUE(waitUntil([&] { return first.answers() > 0; }, std::chrono::seconds(2)));
    EXPECT_EQ(first.allowed(), c.allowed);
    EXPECT_EQ(first.denied(), c.denied);
    EXPECT_EQ(first.heldElsewhere(), 0);
    EXPECT_FALSE(dialog->get_visible());

    // Another page of the same origin, after the first has gone: answered at once, the same.
    requests->pageLeft();
    Request again;
    requests->request(again.get(), "http://127.0.0.1:8080/b.html?x=1#y");
    // Checked with no wait in between: a remembered answer has to be given before request()
    // returns.
    EXPECT_EQ(again.allowed(), c.allowed);
    EXPECT_EQ(again.denied(), c.denied);
    EXPECT_EQ(shownWindow("PermissionQuestion"), nullptr);
    EXPECT_EQ(again.heldElsewhere(), 0);

    // Another port is another site: asked again.
    Request otherPort;
    requests->request(otherPort.get(), "http://127.0.0.1:8081/a.html");
    EXPECT_EQ(otherPort.answers(), 0);
    EXPECT_NE(question(), nullptr);
    // Destroyed here and not left to TearDown, so that the denial of the waiting third request can
    // be seen. The two requests already answered must keep their count of 1.
    requests.reset();
    EXPECT_EQ(otherPort.denied(), 1);
    EXPECT_EQ(otherPort.allowed(), 0);
    EXPECT_EQ(otherPort.heldElsewhere(), 0);
    EXPECT_EQ(first.answers(), 1);
    EXPECT_EQ(again.answers(), 1);
}

// The names become part of the test names, where GoogleTest takes letters, digits and underscores
// but no spaces, hence WindowClosed.
INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest, ::testing::ValuesIn(answerCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A denial because the page has gone is not the user's answer. If it were remembered like a
// pressed Blocca, leaving a page with a question open would block the site for later requests too.
TEST_F(PermissionRequestsTest, PageLeftDeniesWhatWaitsAndForgetsNothing)
{
    Request a, b, c;
    requests->request(a.get(), "http://127.0.0.1:8080/");
    requests->request(b.get(), "http://127.0.0.1:8080/");
    requests->request(c.get(), "http://localhost:8080/");
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(requests->pending(), 3u);
    requests->pageLeft();
    EXPECT_EQ(shownWindow("PermissionQuestion"), nullptr);
    for (const Request *r : {&a, &b, &c}) {
        EXPECT_EQ(r->denied(), 1);
        EXPECT_EQ(r->allowed(), 0);
        EXPECT_EQ(r->heldElsewhere(), 0);
    }
    EXPECT_EQ(requests->pending(), 0u);
    // Nobody answered: the next request is asked again.
    Request d;
    requests->request(d.get(), "http://127.0.0.1:8080/");
    EXPECT_EQ(d.answers(), 0);
    EXPECT_NE(question(), nullptr);
}

TEST_F(PermissionRequestsTest, OneQuestionAtATimeAndOnePerSiteAndKind)
{
    Request a1, a2, b1, a3;
    requests->request(a1.get(), "http://127.0.0.1:8080/uno.html");
    requests->request(a2.get(), "http://127.0.0.1:8080/due.html");
    // Same host and port but another scheme, so another site with a question of its own. The text
    // shown is the same for both, as it names only the host.
    requests->request(b1.get(), "https://127.0.0.1:8080/");
    Gtk::Dialog *dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownTexts(*dialog).at(0), "127.0.0.1 chiede un'autorizzazione");
    // One that comes while asked joins the question of its site.
    requests->request(a3.get(), "http://127.0.0.1:8080/tre.html");
    ASSERT_TRUE(press(*dialog, "Consenti"));
    for (const Request *r : {&a1, &a2, &a3})
        EXPECT_EQ(r->allowed(), 1);
    // Allowing the http site must not carry over to the https one, which is still waiting.
    EXPECT_EQ(b1.answers(), 0);
    // Then the next site's question, in the same dialog.
    dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(shownTexts(*dialog).at(0), "127.0.0.1 chiede un'autorizzazione");
    ASSERT_TRUE(press(*dialog, "Blocca"));
    EXPECT_EQ(b1.denied(), 1);
    EXPECT_FALSE(dialog->get_visible());
    for (const Request *r : {&a1, &a2, &a3, &b1})
        EXPECT_EQ(r->answers(), 1);
}

TEST_F(PermissionRequestsTest, ManyRequestsFromManySitesAreEachAnsweredOnce)
{
    // Request cannot be copied or moved, so the growing vector holds pointers.
    std::vector<std::unique_ptr<Request>> all;
    const char *sites[] = {"http://127.0.0.1:1/", "http://127.0.0.1:2/", "http://127.0.0.1:3/",
                           "file:///tmp/pagina.html", "about:blank"};
    for (int round = 0; round < 2; ++round) {
        // 200 requests over 5 sites make 40 for each site in a round. As 200 is a multiple of 5,
        // the index in the whole list modulo 5 still gives the site in the second round.
        for (int i = 0; i < 200; ++i) {
            all.push_back(std::make_unique<Request>());
            ASSERT_TRUE(requests->request(all.back()->get(), sites[i % 5]));
        }
        // Each site's question once, in the order they came; the second round knows them all.
        for (int answered = 0; round == 0 && answered < 5; ++answered) {
            Gtk::Dialog *dialog = question();
            ASSERT_NE(dialog, nullptr) << answered;
            ASSERT_TRUE(press(*dialog, answered % 2 == 0 ? "Consenti" : "Blocca"));
        }
        // After the first round this shows that five answers settled all 200 requests; after the
        // second, that none of its requests opened a question.
        EXPECT_EQ(shownWindow("PermissionQuestion"), nullptr);
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->answers(), 1) << i;
        // The questions were answered in turn from Consenti, so sites 0, 2 and 4 are allowed and 1
        // and 3 denied. Request 203, for example, is for site 3 and was denied by the answer of
        // the first round.
        EXPECT_EQ(all[i]->allowed(), i % 5 % 2 == 0 ? 1 : 0) << i;
        EXPECT_EQ(all[i]->heldElsewhere(), 0) << i;
    }
}

TEST_F(PermissionRequestsTest, DestructorDeniesWhatWaits)
{
    Request a;
    requests->request(a.get(), "http://127.0.0.1:8080/");
    ASSERT_NE(question(), nullptr);
    requests.reset();
    EXPECT_EQ(a.denied(), 1);
    EXPECT_EQ(a.allowed(), 0);
    EXPECT_EQ(a.heldElsewhere(), 0);
    EXPECT_EQ(shownWindow("PermissionQuestion"), nullptr);
}

TEST_F(PermissionRequestsTest, WithoutAWindowTheQuestionStandsAlone)
{
    // The assignment destroys the fixture's own object first used in SetUp, at a time when nothing
    // waits in it.
    requests = std::make_unique<PermissionRequests>(reporter, [] { return nullptr; });
    Request a;
    requests->request(a.get(), "http://127.0.0.1:8080/");
    Gtk::Dialog *dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_transient_for(), nullptr);
    ASSERT_TRUE(press(*dialog, "Consenti"));
    EXPECT_EQ(a.allowed(), 1);
}

namespace {

struct QuestionCase {
    PermissionKind kind;
    const char *question;
};

// The questions are put for the host 127.0.0.1. The WebsiteData row does not show it, as that
// question names the two domains given to the kind.
const QuestionCase questionCases[] = {
    {PermissionKind(PermissionKind::Type::Geolocation), "127.0.0.1 vuole conoscere la posizione"},
    {PermissionKind(PermissionKind::Type::Notification), "127.0.0.1 vuole mostrare notifiche"},
    {PermissionKind(PermissionKind::Type::Camera), "127.0.0.1 vuole usare la fotocamera"},
    {PermissionKind(PermissionKind::Type::Microphone), "127.0.0.1 vuole usare il microfono"},
    {PermissionKind(PermissionKind::Type::CameraAndMicrophone),
     "127.0.0.1 vuole usare la fotocamera e il microfono"},
    {PermissionKind(PermissionKind::Type::Screen), "127.0.0.1 vuole condividere lo schermo"},
    {PermissionKind(PermissionKind::Type::DeviceInfo),
     "127.0.0.1 vuole sapere quali fotocamere e microfoni sono collegati"},
    {PermissionKind(PermissionKind::Type::PointerLock),
     "127.0.0.1 vuole bloccare e nascondere il puntatore del mouse"},
    {PermissionKind(PermissionKind::Type::WebsiteData, "tracker.example", "news.example"),
     "tracker.example vuole usare i propri cookie e dati durante la visita di news.example"},
    {PermissionKind(PermissionKind::Type::MediaKeySystem, "org.w3.clearkey"),
     "127.0.0.1 vuole riprodurre contenuti protetti (org.w3.clearkey)"},
    {PermissionKind(PermissionKind::Type::Clipboard), "127.0.0.1 vuole leggere gli appunti"},
    {PermissionKind(PermissionKind::Type::MediaPlugins, "GStreamer: H.264"),
     "127.0.0.1 vuole installare componenti per riprodurre contenuti multimediali (GStreamer: "
     "H.264)"},
    {PermissionKind(PermissionKind::Type::Other, "WebKitNuova"),
     "127.0.0.1 chiede un'autorizzazione"},
};

} // namespace

TEST(PermissionKindTest, QuestionsNameTheSite)
{
    for (const QuestionCase &c : questionCases) {
        EXPECT_EQ(c.kind.question("127.0.0.1"), c.question);
        // Each kind is kept apart from every other.
        int same = 0;
        // The kind is also compared with itself, so a key shared with no other row counts 1.
        for (const QuestionCase &other : questionCases)
            same += other.kind.key() == c.kind.key();
        EXPECT_EQ(same, 1) << c.question;
    }
    // The detail is part of the key, so an answer about one key system cannot stand for another.
    EXPECT_NE(PermissionKind(PermissionKind::Type::MediaKeySystem, "a").key(),
              PermissionKind(PermissionKind::Type::MediaKeySystem, "b").key());
    // A bar inside a name must not pass for the separator of two names: "a|b" with an empty second
    // name has to differ from "a" with "b".
    EXPECT_NE(PermissionKind(PermissionKind::Type::WebsiteData, "a|b", "").key(),
              PermissionKind(PermissionKind::Type::WebsiteData, "a", "b").key());
}

namespace {

struct OriginCase {
    const char *uri;
    const char *name;
    const char *title;
    // Tells sites apart, so it carries the scheme and the port that the name leaves out.
    const char *key;
};

const OriginCase originCases[] = {
    {"http://127.0.0.1:8080/a.html?q=1#f", "127.0.0.1", "127.0.0.1", "http://127.0.0.1:8080"},
    {"http://Example.ORG/", "example.org", "example.org", "http://example.org:80"},
    {"https://example.org/x", "example.org", "example.org", "https://example.org:443"},
    {"https://example.org:443/y", "example.org", "example.org", "https://example.org:443"},
    {"http://[::1]:8000/", "::1", "::1", "http://::1:8000"},
    {"file:///home/voi/la%20mia%20pagina.html", "file:///home/voi/la%20mia%20pagina.html",
     "la mia pagina.html", "file:///home/voi/la%20mia%20pagina.html"},
    {"file:///home/voi/p.html?x#y", "file:///home/voi/p.html?x#y", "p.html",
     "file:///home/voi/p.html"},
    {"about:blank", "about:blank", "about:blank", "about:blank"},
    {"data:text/html,<b>x</b>", "data:text/html,<b>x</b>", "data:text/html,<b>x</b>",
     "data:text/html,<b>x</b>"},
    {"", "", "", ""},
};

} // namespace

TEST(SiteOriginTest, NamesTitlesAndKeys)
{
    for (const OriginCase &c : originCases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(SiteOrigin::name(c.uri), c.name);
        EXPECT_EQ(SiteOrigin::title(c.uri), c.title);
        EXPECT_EQ(SiteOrigin::key(c.uri), c.key);
    }
}

TEST(SiteOriginTest, LongAddressesAreShortened)
{
    const std::string uri = "data:text/plain," + std::string(500, 'x');
    // The prefix has 16 characters, so with 63 more and the ellipsis the name comes to 80 in all.
    EXPECT_EQ(SiteOrigin::name(uri), "data:text/plain," + std::string(63, 'x') + "…");
    // Limits count characters, not bytes, and include the ellipsis: "città" has 5 characters in 6
    // bytes, so 5 leaves it whole and 4 keeps three letters before the ellipsis.
    EXPECT_EQ(SiteOrigin::shortened("città", 4), "cit…");
    EXPECT_EQ(SiteOrigin::shortened("città", 5), "città");
    // The byte FF never occurs in UTF-8 and comes out as U+FFFD, the three bytes EF BF BD.
    EXPECT_EQ(SiteOrigin::shortened("a\xff", 5), "a\xef\xbf\xbd");
}
