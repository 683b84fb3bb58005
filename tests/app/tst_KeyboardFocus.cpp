// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard lands, as a person meets it under each window manager: the application as a
// whole on the real engine, every key typed through the X server into whatever has the focus at
// that moment, from the first key after start and after each of Trelvane's windows closes. No
// test gives a window the focus; keys that land anywhere but in the browser window never reach
// the loopback server.
#include "FindWidget.h"
#include "FormsTesting.h"
#include "PageDialogs.h"
#include "TestHttpServer.h"
#include "TestTlsServer.h"
#include "WaitUntil.h"

#include "about/frmAbout.h"
#include "app/Application.h"
#include "browser/frmBrowser.h"
#include "browser/frmFind.h"
#include "forms/WindowState.h"
#include "tips/frmTip.h"
#include "web/WebBrowserControl.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"
#include "XTestInput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace trelvane;
using namespace trelvane::test;
using namespace std::chrono_literals;

namespace {

// "utente" and "segreto".
const char *const Credentials = "Basic dXRlbnRlOnNlZ3JldG8=";

std::filesystem::path settingsFile()
{
    const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
    return config / "tst_KeyboardFocus" / "tst_KeyboardFocus.conf";
}

// The window has been drawn on the screen, where a person sees it: a click that comes before may
// go unseen by the window manager.
bool drawn(Gtk::Window &window)
{
    bool seen = false;
    sigc::connection draw = window.signal_draw().connect(
        [&seen](const Cairo::RefPtr<Cairo::Context> &) {
            seen = true;
            return false;
        },
        true);
    window.queue_draw();
    const bool done = waitUntil([&] { return seen && window.get_window()->is_viewable(); });
    draw.disconnect();
    return done;
}

// A click in the middle of the widget, once it has reached the program: a window manager may hold
// a click back for a moment (to focus the window), and a person's next key comes after the click.
bool clicked(Gtk::Widget &widget)
{
    bool released = false;
    const guint signal = g_signal_lookup("button-release-event", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(
        signal, 0,
        [](GSignalInvocationHint *, guint, const GValue *, gpointer seen) -> gboolean {
            *static_cast<bool *>(seen) = true;
            return TRUE;
        },
        &released, nullptr);
    xtest::click(widget);
    const bool done = waitUntil([&] { return released; });
    g_signal_remove_emission_hook(signal, hook);
    return done;
}

// The window that has the keyboard now, by its caption, for the failure messages.
std::string focusedWindow()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(xDisplay(), &focus, &revert);
    for (Window w = focus; w && w != PointerRoot;) {
        char *name = nullptr;
        if (XFetchName(xDisplay(), w, &name) && name) {
            const std::string caption = name;
            XFree(name);
            return "\"" + caption + "\"";
        }
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(xDisplay(), w, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        w = parent == root ? 0 : parent;
    }
    return "an unnamed window (0x" + [focus] {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%lx", focus);
        return std::string(hex);
    }() + ")";
}

// The browser window's own steps are public: the table of windows below uses them.
class KeyboardFocus : public testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(waitForWindowManager());
        std::error_code ignored;
        std::filesystem::remove(settingsFile(), ignored);
        // No registry file: System Info says that it is not available.
        setenv("TRELVANE_REGISTRY", (settingsFile().parent_path() / "registry.reg").c_str(), 1);
        server.addPage("/a.html", "<!DOCTYPE html><title>Pagina A</title><p>A</p>");
        server.addPage("/b.html", "<!DOCTYPE html><title>Pagina B</title><p>B</p>");
        server.addPage("/tasti.html",
                       "<!DOCTYPE html><title>Tasti</title><script>addEventListener('keydown', "
                       "e => { document.title += ' ' + e.key; });</script>");
        server.addPage(
            "/riservata.html",
            TestHttpServer::Page{.body = "<!DOCTYPE html><title>Riservata</title><p>dentro</p>",
                                 .authorization = Credentials});
        server.addPage("/posizione.html",
                       "<!DOCTYPE html><title>Posizione</title><script>"
                       "navigator.geolocation.getCurrentPosition(() => {}, () => {});</script>");
        server.addPage("/avviso.html",
                       "<!DOCTYPE html><title>Avviso</title><script>alert('Ciao');</script>");
        server.addPage("/conferma.html", "<!DOCTYPE html><title>Conferma</title><script>"
                                         "confirm('Sicuro?');</script>");
        server.addPage("/domanda.html", "<!DOCTYPE html><title>Domanda</title><script>"
                                        "prompt('Nome?', '');</script>");
        server.addPage("/resta.html",
                       "<!DOCTYPE html><title>Resta</title><body style='height:100%'><script>"
                       "addEventListener('beforeunload', e => { e.preventDefault(); "
                       "e.returnValue = ''; });"
                       "addEventListener('mousedown', () => { document.title = 'Toccata'; });"
                       "</script></body>");
        server.addPage("/file.bin",
                       TestHttpServer::Page{.body = std::string(2000, 'x'),
                                            .contentType = "application/octet-stream",
                                            .headers = {{"Content-Disposition",
                                                         "attachment; filename=\"file.bin\""}}});
        server.addPage("/scegli.html",
                       "<!DOCTYPE html><title>Scegli</title><body style='margin:0'>"
                       "<input type='file' style='width:100%;height:100vh'></body>");
        server.addNeverReturningPage("/ferma.html");
        tls.addPage("/sicura.html", "<!DOCTYPE html><title>Sicura</title><p>S</p>");
    }

    void start(bool showTips)
    {
        std::filesystem::create_directories(settingsFile().parent_path());
        std::ofstream(settingsFile())
            << "[Options]\nShow Tips at Startup=" << (showTips ? 1 : 0) << "\n";
        app = std::make_unique<Application>();
        app->start();
        ASSERT_TRUE(waitUntil([&] { return browser().get_mapped(); }));
        ASSERT_TRUE(waitUntilManaged(browser()));
    }

    frmBrowser &browser() { return app->browserWindow(); }
    Gtk::Entry &box() { return *browser().cboAddress.get_entry(); }

    static testing::AssertionResult hasTheKeyboard(Gtk::Window &window)
    {
        if (waitUntil([&] { return window.is_active(); }, 10s))
            return testing::AssertionSuccess();
        const std::string name =
            window.get_title().empty() ? window.get_name() : window.get_title();
        return testing::AssertionFailure()
               << "\"" << name << "\" did not get the keyboard: " << focusedWindow() << " has it";
    }

    // The window with that widget name shows and has the keyboard.
    testing::AssertionResult opens(const std::string &name, Gtk::Window *&window)
    {
        if (!waitUntil([&] { return (window = shownWindow(name)) && window->get_mapped(); }))
            return testing::AssertionFailure() << name << " did not open";
        return hasTheKeyboard(*window);
    }

    // Alt+I, the address as a person types it, Enter: the page is asked for.
    testing::AssertionResult typedAddressLoads(const std::string &path)
    {
        const int before = server.requests(path);
        xtest::press(XK_i, {XK_Alt_L});
        xtest::type(server.typed(path));
        xtest::press(XK_Return);
        if (waitUntil([&] { return server.requests(path) > before; }, 20s))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the keys did not reach the browser window: its box reads \"" << box().get_text()
               << "\", " << focusedWindow() << " has the keyboard";
    }

    // Alt+I and the text: the address box has it.
    testing::AssertionResult typedIntoTheBox(const std::string &text)
    {
        xtest::press(XK_i, {XK_Alt_L});
        xtest::type(text);
        if (waitUntil([&] { return box().get_text() == text; }, 10s))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the keys did not reach the browser window: its box reads \"" << box().get_text()
               << "\", " << focusedWindow() << " has the keyboard";
    }

    // A page shown, its title in the caption.
    testing::AssertionResult shows(const std::string &title)
    {
        if (waitUntil([&] { return browser().get_title() == title; }, 20s))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the caption reads \"" << browser().get_title() << "\", not \"" << title << "\"";
    }

    // Declared before the application, so that its pages outlive every load.
    TestHttpServer server;
    TestTlsServer tls;
    std::unique_ptr<Application> app;
};

// How a case begins: at start, with the tip window open at start, or with a click into the
// browser window's page first, so that the case does not rest on where the keyboard was at start.
enum class Begin { AtStart, WithTheTipWindow, AfterAClick };

struct WindowCase {
    const char *name;
    Begin begin;
    // Opens the window as a person does, waits until it has the keyboard and closes it with its
    // key or button.
    std::function<void(KeyboardFocus &)> openAndClose;
};

void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

class AfterClosing : public KeyboardFocus, public testing::WithParamInterface<WindowCase> {};

void closeTipWindow(KeyboardFocus &t, const std::function<void(frmTip &)> &close)
{
    ASSERT_TRUE(waitUntil([&] { return t.app->tipWindow() && t.app->tipWindow()->get_mapped(); }));
    ASSERT_TRUE(t.hasTheKeyboard(*t.app->tipWindow()));
    close(*t.app->tipWindow());
    ASSERT_TRUE(waitUntil([&] { return t.app->tipWindow() == nullptr; }));
}

// A dialog of GTK's own of that type, while it shows.
Gtk::Window *gtkDialog(const char *type)
{
    for (Gtk::Window *window : Gtk::Window::list_toplevels()) {
        if (G_OBJECT_TYPE_NAME(window->gobj()) == std::string(type) && window->get_mapped())
            return window;
    }
    return nullptr;
}

Gtk::Window *printDialog()
{
    return gtkDialog("GtkPrintUnixDialog");
}

void openAbout(KeyboardFocus &t)
{
    ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
    xtest::press(XK_F1);
    ASSERT_TRUE(
        waitUntil([&] { return t.app->aboutWindow() && t.app->aboutWindow()->get_mapped(); }));
    ASSERT_TRUE(t.hasTheKeyboard(*t.app->aboutWindow()));
}

// An address typed into the box and the page it leads to, as far as its question.
void askFrom(KeyboardFocus &t, const std::string &path, const std::string &dialog)
{
    ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
    ASSERT_TRUE(t.typedAddressLoads(path));
    Gtk::Window *question = nullptr;
    ASSERT_TRUE(t.opens(dialog, question));
}

const WindowCase WindowCases[] = {
    {"Start", Begin::AtStart, [](KeyboardFocus &) {}},
    {"TipWindowWithEnter", Begin::WithTheTipWindow,
     [](KeyboardFocus &t) { closeTipWindow(t, [](frmTip &) { xtest::press(XK_Return); }); }},
    {"TipWindowWithEsc", Begin::WithTheTipWindow,
     [](KeyboardFocus &t) { closeTipWindow(t, [](frmTip &) { xtest::press(XK_Escape); }); }},
    {"TipWindowWithItsOkButton", Begin::WithTheTipWindow,
     [](KeyboardFocus &t) {
         closeTipWindow(t, [](frmTip &tip) { xtest::click(named<Gtk::Button>(tip, "cmdOK")); });
     }},
    {"AboutWindowWithEsc", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(openAbout(t));
         xtest::press(XK_Escape);
         ASSERT_TRUE(waitUntil([&] { return t.app->aboutWindow() == nullptr; }));
     }},
    {"AboutWindowWithItsOkButton", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(openAbout(t));
         xtest::click(named<Gtk::Button>(*t.app->aboutWindow(), "cmdOK"));
         ASSERT_TRUE(waitUntil([&] { return t.app->aboutWindow() == nullptr; }));
     }},
    {"MessageBoxOverTheAboutWindow", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(openAbout(t));
         // The message box waits for its answer in a loop of its own: it is answered from there,
         // once it has the keyboard.
         bool hadTheKeyboard = false;
         sigc::connection answer = Glib::signal_timeout().connect(
             [&] {
                 Gtk::Window *box = shownWindow("messageBox");
                 if (!box || !box->is_active())
                     return true;
                 hadTheKeyboard = true;
                 xtest::press(XK_Return);
                 return false;
             },
             20);
         // No registry: "System Info..." says so in a message box.
         xtest::press(XK_s, {XK_Alt_L});
         const bool closed =
             waitUntil([&] { return hadTheKeyboard && shownWindow("messageBox") == nullptr; });
         answer.disconnect();
         ASSERT_TRUE(closed) << "the message box "
                             << (hadTheKeyboard
                                     ? "did not close"
                                     : "did not get the keyboard: " + focusedWindow() + " has it");
         // The about window that asked has the keyboard again, and Esc closes it.
         ASSERT_TRUE(t.hasTheKeyboard(*t.app->aboutWindow()));
         xtest::press(XK_Escape);
         ASSERT_TRUE(waitUntil([&] { return t.app->aboutWindow() == nullptr; }));
     }},
    {"FindWindowWithEsc", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         ASSERT_TRUE(t.typedAddressLoads("/a.html"));
         ASSERT_TRUE(t.shows("Pagina A"));
         xtest::press(XK_f, {XK_Control_L});
         Gtk::Window *find = nullptr;
         ASSERT_TRUE(t.opens("frmFind", find));
         xtest::type("A");
         xtest::press(XK_Escape);
         ASSERT_TRUE(waitUntil([&] { return !find->get_visible(); }));
     }},
    {"LoginDialogWithAccedi", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(askFrom(t, "/riservata.html", "AuthenticationDialog"));
         xtest::type("utente");
         xtest::press(XK_Tab);
         xtest::type("segreto");
         xtest::press(XK_Return);
         ASSERT_TRUE(t.shows("Riservata"));
     }},
    {"CertificateQuestionWithProcedi", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         xtest::press(XK_i, {XK_Alt_L});
         xtest::type(t.tls.url("/sicura.html"));
         xtest::press(XK_Return);
         ASSERT_TRUE(t.shows("Connessione non sicura"));
         // Enter handed the keyboard to the page: Tab goes to "Procedi comunque".
         xtest::press(XK_Tab);
         xtest::press(XK_Return);
         Gtk::Window *question = nullptr;
         ASSERT_TRUE(t.opens("certificateQuestion", question));
         xtest::press(XK_p, {XK_Alt_L});
         ASSERT_TRUE(t.shows("Sicura"));
     }},
    {"PermissionQuestionWithBlocca", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(askFrom(t, "/posizione.html", "PermissionQuestion"));
         xtest::press(XK_Return);
         ASSERT_TRUE(waitUntil([&] { return shownWindow("PermissionQuestion") == nullptr; }));
     }},
    {"AlertWithOk", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(askFrom(t, "/avviso.html", "ScriptMessageDialog"));
         xtest::press(XK_Return);
         ASSERT_TRUE(waitUntil([&] { return shownWindow("ScriptMessageDialog") == nullptr; }));
     }},
    {"ConfirmWithEsc", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(askFrom(t, "/conferma.html", "ScriptMessageDialog"));
         xtest::press(XK_Escape);
         ASSERT_TRUE(waitUntil([&] { return shownWindow("ScriptMessageDialog") == nullptr; }));
     }},
    {"PromptWithAnAnswer", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_NO_FATAL_FAILURE(askFrom(t, "/domanda.html", "ScriptMessageDialog"));
         xtest::type("Anna");
         xtest::press(XK_Return);
         ASSERT_TRUE(waitUntil([&] { return shownWindow("ScriptMessageDialog") == nullptr; }));
     }},
    {"LeavePageQuestionWithResta", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         ASSERT_TRUE(t.typedAddressLoads("/resta.html"));
         // The engine asks only on a page the person has touched; a click that comes before
         // the page can take it is clicked again, as a person would. (The click that began the
         // case may reach the page once it is there.)
         ASSERT_TRUE(waitUntil([&] {
             const std::string title = t.browser().get_title();
             return title == "Resta" || title == "Toccata";
         })) << t.browser().get_title();
         ASSERT_TRUE(waitUntil([&] {
             if (t.browser().get_title() == "Toccata")
                 return true;
             return clicked(t.browser().brwWebBrowser.widget()) &&
                    waitUntil([&] { return t.browser().get_title() == "Toccata"; }, 300ms);
         }));
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         xtest::press(XK_i, {XK_Alt_L});
         xtest::type(t.server.typed("/b.html"));
         xtest::press(XK_Return);
         Gtk::Window *question = nullptr;
         ASSERT_TRUE(t.opens("LeavePageQuestion", question));
         xtest::press(XK_Escape);
         ASSERT_TRUE(waitUntil([&] { return shownWindow("LeavePageQuestion") == nullptr; }));
     }},
    {"PrintDialogWithEsc", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         ASSERT_TRUE(t.typedAddressLoads("/a.html"));
         ASSERT_TRUE(t.shows("Pagina A"));
         // GTK's print dialog waits for its answer in a loop of its own: it is answered from
         // there, once it has the keyboard.
         bool hadTheKeyboard = false;
         sigc::connection answer = Glib::signal_timeout().connect(
             [&] {
                 Gtk::Window *dialog = printDialog();
                 if (!dialog || !dialog->is_active())
                     return true;
                 hadTheKeyboard = true;
                 xtest::press(XK_Escape);
                 return false;
             },
             20);
         xtest::press(XK_p, {XK_Control_L});
         const bool closed = waitUntil([&] { return hadTheKeyboard && !printDialog(); });
         answer.disconnect();
         ASSERT_TRUE(closed) << "the print dialog "
                             << (hadTheKeyboard
                                     ? "did not close"
                                     : "did not get the keyboard: " + focusedWindow() + " has it");
     }},
    {"FileChooserWithEsc", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         ASSERT_TRUE(t.typedAddressLoads("/scegli.html"));
         ASSERT_TRUE(t.shows("Scegli"));
         // The page is one file field: a click on it asks for a file.
         Gtk::Window *chooser = nullptr;
         ASSERT_TRUE(waitUntil([&] {
             if ((chooser = gtkDialog("GtkFileChooserDialog")))
                 return true;
             return clicked(t.browser().brwWebBrowser.widget()) &&
                    waitUntil([&] { return (chooser = gtkDialog("GtkFileChooserDialog")); }, 1s);
         }));
         ASSERT_TRUE(t.hasTheKeyboard(*chooser));
         xtest::press(XK_Escape);
         ASSERT_TRUE(waitUntil([&] { return gtkDialog("GtkFileChooserDialog") == nullptr; }));
     }},
    {"NotRespondingQuestionWithInterrompi", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         ASSERT_TRUE(t.typedAddressLoads("/ferma.html"));
         // Enter handed the keyboard to the page, which never takes the key typed into it.
         Gtk::Window *question = nullptr;
         ASSERT_TRUE(waitUntil(
             [&] {
                 if ((question = shownWindow("NotRespondingQuestion")))
                     return true;
                 xtest::type("a");
                 return waitUntil([&] { return (question = shownWindow("NotRespondingQuestion")); },
                                  5s);
             },
             40s));
         ASSERT_TRUE(t.hasTheKeyboard(*question));
         xtest::press(XK_i, {XK_Alt_L});
         ASSERT_TRUE(t.shows("La pagina è stata interrotta"));
     }},
    {"DownloadWindowWithAltF4", Begin::AfterAClick,
     [](KeyboardFocus &t) {
         ASSERT_TRUE(t.hasTheKeyboard(t.browser()));
         ASSERT_TRUE(t.typedAddressLoads("/file.bin"));
         Gtk::Window *downloads = nullptr;
         ASSERT_TRUE(waitUntil([&] { return (downloads = shownWindow("frmDownloads")); }));
         ASSERT_TRUE(waitUntilManaged(*downloads));
         ASSERT_TRUE(drawn(*downloads));
         // The person opens it with a click on its title bar, and closes it from the keyboard.
         const std::vector<unsigned long> frame =
             cardinalsProperty(*downloads, "_NET_FRAME_EXTENTS");
         const PixelRect place = WindowState::clientArea(*downloads);
         xtest::clickAt(place.x + place.width / 2, place.y - int(frame.at(2)) / 2);
         ASSERT_TRUE(t.hasTheKeyboard(*downloads));
         xtest::press(XK_F4, {XK_Alt_L});
         ASSERT_TRUE(waitUntil([&] { return !downloads->get_visible(); }));
     }},
};

TEST_P(AfterClosing, TheBrowserWindowHasTheKeyboard)
{
    const WindowCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.begin == Begin::WithTheTipWindow));
    if (c.begin == Begin::AfterAClick) {
        ASSERT_TRUE(drawn(browser()));
        ASSERT_TRUE(clicked(browser().brwWebBrowser.widget()));
    }
    ASSERT_NO_FATAL_FAILURE(c.openAndClose(*this));
    EXPECT_TRUE(hasTheKeyboard(browser()));
    EXPECT_TRUE(typedIntoTheBox("scritto"));
}

INSTANTIATE_TEST_SUITE_P(Windows, AfterClosing, testing::ValuesIn(WindowCases),
                         [](const testing::TestParamInfo<WindowCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(KeyboardFocus, AtStartTheKeyboardIsInThePageFirstOfTheTabOrder)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(hasTheKeyboard(browser()));
    Gtk::Widget &page = browser().brwWebBrowser.widget();
    ASSERT_TRUE(waitUntil([&] {
        Gtk::Widget *focus = browser().get_focus();
        return focus && (focus == &page || focus->is_ancestor(page));
    })) << "the focus is on "
        << (browser().get_focus() ? browser().get_focus()->get_name() : "nothing");
    // Tab goes on to the address box, with its text selected.
    xtest::press(XK_Tab);
    ASSERT_TRUE(waitUntil([&] { return box().is_focus(); }))
        << "the focus is on " << G_OBJECT_TYPE_NAME(browser().get_focus()->gobj());
    xtest::type("abc");
    ASSERT_TRUE(waitUntil([&] { return box().get_text() == "abc"; })) << box().get_text();
}

TEST_F(KeyboardFocus, TabFromAPageGoesToTheAddressBoxAndShiftTabBack)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(hasTheKeyboard(browser()));
    ASSERT_TRUE(typedAddressLoads("/a.html"));
    ASSERT_TRUE(shows("Pagina A"));
    // Enter handed the keyboard to the page, which has nothing of its own to tab to.
    xtest::press(XK_Tab);
    ASSERT_TRUE(waitUntil([&] { return box().is_focus(); }))
        << "the focus is on " << G_OBJECT_TYPE_NAME(browser().get_focus()->gobj());
    xtest::type("abc");
    EXPECT_TRUE(waitUntil([&] { return box().get_text() == "abc"; })) << box().get_text();
    xtest::press(XK_Tab, {XK_Shift_L});
    Gtk::Widget &page = browser().brwWebBrowser.widget();
    EXPECT_TRUE(waitUntil([&] {
        Gtk::Widget *focus = browser().get_focus();
        return focus && (focus == &page || focus->is_ancestor(page));
    }));
}

TEST_F(KeyboardFocus, TabGoesFromTheAddressBoxToTheToolbarAndRound)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(hasTheKeyboard(browser()));
    xtest::press(XK_i, {XK_Alt_L});
    ASSERT_TRUE(waitUntil([&] { return box().is_focus(); }));
    // The box's arrow is no stop of its own.
    xtest::press(XK_Tab);
    Gtk::Widget &back = *browser().tbToolBar.button("Back")->get_child();
    EXPECT_TRUE(waitUntil([&] { return back.is_focus(); }))
        << "the focus is on "
        << (browser().get_focus() ? browser().get_focus()->get_name() : "nothing");
    // From the toolbar round to the page, and back through the toolbar, which Shift+Tab enters
    // at its last button, to the box.
    xtest::press(XK_Tab);
    Gtk::Widget &page = browser().brwWebBrowser.widget();
    EXPECT_TRUE(waitUntil([&] {
        Gtk::Widget *focus = browser().get_focus();
        return focus && (focus == &page || focus->is_ancestor(page));
    }));
    xtest::press(XK_Tab, {XK_Shift_L});
    Gtk::Widget &search = *browser().tbToolBar.button("Search")->get_child();
    EXPECT_TRUE(waitUntil([&] { return search.is_focus(); }));
    xtest::press(XK_Tab, {XK_Shift_L});
    EXPECT_TRUE(waitUntil([&] { return box().is_focus(); }));
}

// GTK underlines the access keys while Alt is held. The page is handed Alt first, and gives it
// back to the window once it has seen it, after Alt+I has moved the keyboard and Alt is up.
TEST_F(KeyboardFocus, AltIFromThePageLeavesNoAccessKeysShown)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(hasTheKeyboard(browser()));
    ASSERT_TRUE(typedAddressLoads("/tasti.html"));
    ASSERT_TRUE(shows("Tasti"));
    ASSERT_TRUE(clicked(browser().brwWebBrowser.widget()));
    xtest::type("x");
    ASSERT_TRUE(waitUntil([&] { return browser().brwWebBrowser.LocationName() == "Tasti x"; }))
        << browser().brwWebBrowser.LocationName();
    ASSERT_FALSE(browser().get_mnemonics_visible());

    struct AltPresses {
        GtkWidget *window;
        int count = 0;
    } seen{GTK_WIDGET(browser().gobj())};
    const guint signal = g_signal_lookup("key-press-event", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(
        signal, 0,
        [](GSignalInvocationHint *, guint, const GValue *values, gpointer data) -> gboolean {
            auto *alt = static_cast<AltPresses *>(data);
            const auto *event = static_cast<const GdkEventKey *>(g_value_get_boxed(&values[1]));
            if (g_value_get_object(&values[0]) == alt->window && event->keyval == GDK_KEY_Alt_L)
                ++alt->count;
            return TRUE;
        },
        &seen, nullptr);
    xtest::press(XK_i, {XK_Alt_L});
    EXPECT_TRUE(waitUntil([&] { return box().is_focus(); }));
    // Once from the keyboard, once more from the page. Under openbox the page now and then never
    // sees that Alt, nor gives it back; frmBrowserKeys has the case that does not rest on it.
    waitUntil([&] { return seen.count == 2; }, 5s);
    g_signal_remove_emission_hook(signal, hook);
    // GTK shows them 300 ms after a press.
    EXPECT_FALSE(waitUntil([&] { return browser().get_mnemonics_visible(); }, 1s));
    xtest::type("abc");
    EXPECT_TRUE(waitUntil([&] { return box().get_text() == "abc"; })) << box().get_text();
    // Back in the page, the next key reaches it.
    ASSERT_TRUE(clicked(browser().brwWebBrowser.widget()));
    xtest::type("y");
    const auto title = [&] { return browser().brwWebBrowser.LocationName(); };
    EXPECT_TRUE(waitUntil([&] { return title().ends_with(" y"); })) << title();
}

TEST_F(KeyboardFocus, AfterTheFindWindowTheAddressBoxHasTheKeyboardAgainWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(hasTheKeyboard(browser()));
    xtest::press(XK_i, {XK_Alt_L});
    xtest::type("abc");
    ASSERT_TRUE(waitUntil([&] { return box().get_text() == "abc"; })) << box().get_text();
    xtest::press(XK_f, {XK_Control_L});
    Gtk::Window *find = nullptr;
    ASSERT_TRUE(opens("frmFind", find));
    xtest::press(XK_Escape);
    ASSERT_TRUE(hasTheKeyboard(browser()));
    xtest::type("def");
    EXPECT_TRUE(waitUntil([&] { return box().get_text() == "abcdef"; })) << box().get_text();
}

TEST_F(KeyboardFocus, ADownloadLeavesTheKeyboardWhereItIs)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(hasTheKeyboard(browser()));
    ASSERT_TRUE(typedAddressLoads("/file.bin"));
    Gtk::Window *downloads = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (downloads = shownWindow("frmDownloads")); }));
    ASSERT_TRUE(waitUntilManaged(*downloads));
    // What the person types next goes to the browser window, not to the new window.
    xtest::press(XK_i, {XK_Alt_L});
    xtest::type("abc");
    EXPECT_TRUE(waitUntil([&] { return box().get_text() == "abc"; }))
        << box().get_text() << "; " << focusedWindow() << " has the keyboard";
    EXPECT_FALSE(downloads->is_active());
    // A second download leaves it there too.
    ASSERT_TRUE(typedAddressLoads("/file.bin"));
    ASSERT_TRUE(waitUntil([&] { return server.requests("/file.bin") == 2; }));
    xtest::press(XK_i, {XK_Alt_L});
    xtest::type("def");
    EXPECT_TRUE(waitUntil([&] { return box().get_text() == "def"; }))
        << box().get_text() << "; " << focusedWindow() << " has the keyboard";
    EXPECT_TRUE(browser().is_active());
}

} // namespace
