// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "CommandLine.h"

#include "about/frmAbout.h"
#include "browser/frmBrowser.h"
#include "downloads/Downloads.h"
#include "failure/FailureModes.h"
#include "failure/FailureReporter.h"
#include "failure/MessageBoxReporter.h"
#include "forms/FocusReturn.h"
#include "forms/FormsStyle.h"
#include "forms/GtkMessageBox.h"
#include "system/ClockSeededRandom.h"
#include "system/RegFileRegistry.h"
#include "system/SystemFileTest.h"
#include "system/SystemProgramStarter.h"
#include "system/posix/KeyFileSettingsStore.h"
#include "tips/frmTip.h"
#include "web/LinkTarget.h"
#include "web/WebEngine.h"
#include "web/WebKitBrowser.h"

#include <glibmm/main.h>
#include <pango/pangocairo.h>

extern "C" {
#include "TrelvaneIcons.h"
}

#include <cstdio>
#include <exception>
#include <functional>

namespace trelvane {

namespace {

// Shows a window of the application, which deletes it once it has been closed; not inside the
// window's own handler, but when that has returned.
template <typename Window>
void showOwned(const Glib::RefPtr<Gtk::Application> &application, std::unique_ptr<Window> &window,
               sigc::trackable &owner)
{
    if (application)
        application->add_window(*window);
    window->signal_hide().connect(sigc::track_obj(
        [&window, &owner] {
            Glib::signal_idle().connect_once(sigc::track_obj(
                [&window] {
                    if (window && !window->get_visible())
                        window.reset();
                },
                owner));
        },
        owner));
    window->show();
    window->present();
}

} // namespace

int Application::main(int argc, char *argv[])
{
    // Read before GTK sees anything: --help and --version need no display, and GApplication is
    // given no arguments to object to.
    const CommandLine command = CommandLine::parse(argc, argv);
    switch (command.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(command.message.c_str(), stdout);
        return command.exitCode;
    case CommandLine::Action::Error:
        std::fputs(command.message.c_str(), stderr);
        return command.exitCode;
    case CommandLine::Action::Run:
        break;
    }

    // The windows' WM_CLASS, "trelvane", "Trelvane", is what the desktop entry's StartupWMClass
    // names: fixed here, not taken from whatever the executable is called.
    g_set_prgname("trelvane");
    // Window positions and the taskbar state are X11 matters: on Wayland, run through XWayland.
    gdk_set_allowed_backends("x11");
    // Without a display GTK would end the process itself, in English.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char *display = gdk_get_display_arg_name();
        if (!display)
            display = g_getenv("DISPLAY");
        if (display && *display)
            std::fprintf(stderr, "trelvane: impossibile aprire il display «%s»\n", display);
        else
            std::fputs("trelvane: nessun display: la variabile DISPLAY non è impostata\n", stderr);
        return 1;
    }
    // Pango reads the font configuration on a thread of its own from the moment its font map
    // exists: made now, the reading runs beside the theme's and the window's making instead of
    // holding up the first measure of the window's text. Not before the display is open: a
    // start that fails would end while that thread begins.
    pango_cairo_font_map_get_default();
    // The icons are compiled in under the application's resource path, which GTK adds to the
    // icon theme: the same icon by name from the build folder as once installed.
    trelvane_icons_register_resource();
    // Each start is a process of its own, with its own windows.
    auto gtkApplication = Gtk::Application::create(ApplicationId, Gio::APPLICATION_NON_UNIQUE);
    std::unique_ptr<Application> application;
    int status = 0;
    gtkApplication->signal_activate().connect([&] {
        if (application)
            return;
        try {
            application = std::make_unique<Application>(gtkApplication);
            application->browserWindow().setStartingAddress(command.address);
            application->start();
        } catch (...) {
            // No window, hence no reporter yet: the terminal is all there is.
            std::fprintf(stderr, "trelvane: %s\n",
                         FailureReporter::describe(std::current_exception()).c_str());
            status = 1;
            gtkApplication->quit();
        }
    });
    const int ran = gtkApplication->run();
    application.reset();
    return status ? status : ran;
}

Application::Application(Glib::RefPtr<Gtk::Application> gtkApplication)
    : m_gtkApplication(std::move(gtkApplication))
    , m_info(AppInfo::current())
    , m_messageBox(std::make_unique<GtkMessageBox>(m_info.Title))
    , m_reporter(std::make_unique<MessageBoxReporter>(*m_messageBox))
    , m_settings(std::make_unique<KeyFileSettingsStore>())
    , m_random(std::make_unique<ClockSeededRandom>())
    , m_files(std::make_unique<SystemFileTest>())
    , m_starter(std::make_unique<SystemProgramStarter>())
    , m_engine(std::make_unique<WebEngine>(m_info.EXEName))
    , m_downloads(std::make_unique<Downloads>(*m_engine, *m_reporter))
{
    // All the windows' style sheets at once, before the first widget: GTK works out the look of
    // everything again for each one added to the screen.
    std::vector<const char *> sheets = frmBrowser::styleSheets();
    sheets.push_back(LinkTarget::styleSheet());
    FormsStyle::install(sheets);
    m_browser = std::make_unique<frmBrowser>(
        std::make_unique<WebKitBrowser>(*m_engine, *m_reporter), *m_reporter);
    if (m_gtkApplication) {
        m_gtkApplication->add_window(*m_browser);
        // Downloads still running keep the program going while their window shows.
        m_downloads->setOnWindowShown([application = m_gtkApplication](Gtk::Window &window) {
            application->add_window(window);
        });
    }
    m_browser->signal_key_press_event().connect(
        sigc::mem_fun(*this, &Application::onBrowserKeyPress), false);
}

Application::~Application() = default;

void Application::start()
{
    m_browser->Load();
    // Right after the browser window has shown: building the tip window must not hold it back,
    // nor the windows' icon, which GTK decodes and hands to the X server at eight sizes, up to
    // 256 pixels, for each window. The windows to come take it from the default.
    const auto soon = [this](std::function<void()> step) {
        Glib::signal_idle().connect_once(
            sigc::track_obj([this, step] { atHandlerEdge(*m_reporter, step); }, *this),
            Glib::PRIORITY_LOW);
    };
    soon([this] {
        Gtk::Window::set_default_icon_name(ApplicationId);
        openTipWindow();
    });
    soon([this] { m_browser->set_icon_name(ApplicationId); });
}

void Application::openTipWindow()
{
    // A new window object for each opening; it may unload itself while it loads.
    m_tip = std::make_unique<frmTip>(m_info, *m_settings, *m_random, *m_reporter);
    if (!m_tip->Load()) {
        m_tip.reset();
        return;
    }
    // A window of its own, with its own taskbar button; closing it hands the keyboard back to
    // the browser window all the same.
    FocusReturn::attach(*m_tip, m_browser.get());
    showOwned(m_gtkApplication, m_tip, *this);
}

void Application::openAboutWindow()
{
    if (m_about) {
        m_about->present();
        return;
    }
    // The registry file is read anew for each opening: an edit shows without a restart. Why a
    // file cannot be used is for whoever looks after it; the user sees the one message that
    // System Info gives.
    m_registry = std::make_unique<RegFileRegistry>(
        RegFileRegistry::defaultPath(), [](const std::string &problem) {
            std::fprintf(stderr, "trelvane: %s\n", problem.c_str());
        });
    m_about = std::make_unique<frmAbout>(m_info, *m_registry, *m_files, *m_starter, *m_messageBox,
                                         *m_reporter, m_browser.get());
    if (!m_about->Load()) {
        m_about.reset();
        return;
    }
    // Modal over the browser window, as about windows are: the browser waits until it closes.
    m_about->set_modal(true);
    FocusReturn::attach(*m_about, m_browser.get());
    showOwned(m_gtkApplication, m_about, *this);
}

bool Application::onBrowserKeyPress(GdkEventKey *event)
{
    constexpr auto modifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
    if ((event->keyval != GDK_KEY_F1 && event->keyval != GDK_KEY_Help) ||
        (event->state & modifiers))
        return false;
    atHandlerEdge(*m_reporter, [this] { openAboutWindow(); });
    return true;
}

} // namespace trelvane
