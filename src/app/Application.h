// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/AppInfo.h"

#include <gtkmm/application.h>
#include <sigc++/trackable.h>

#include <memory>

namespace trelvane {

class ClockSeededRandom;
class Downloads;
class FailureReporter;
class GtkMessageBox;
class KeyFileSettingsStore;
class RegFileRegistry;
class SystemFileTest;
class SystemProgramStarter;
class WebEngine;
class frmAbout;
class frmBrowser;
class frmTip;

// Starts Trelvane: the browser window first, the tip window right after it has shown, and the
// about window on F1. Needs GTK to be initialised.
class Application : public sigc::trackable {
public:
    // The program's main: GTK on X11 only (window positions and taskbar state need it), then
    // runs until no window of the application is left.
    static int main(int argc, char *argv[]);

    // Names the desktop entry, the AppStream metadata and the icons too.
    static constexpr const char *ApplicationId = "org.trelvane.Trelvane";

    explicit Application(Glib::RefPtr<Gtk::Application> gtkApplication = {});
    ~Application();

    // Loads the browser window and opens the tip window once the browser window has shown.
    void start();

    frmBrowser &browserWindow() const { return *m_browser; }
    frmTip *tipWindow() const { return m_tip.get(); }
    frmAbout *aboutWindow() const { return m_about.get(); }
    WebEngine &engine() const { return *m_engine; }

    void openTipWindow();
    void openAboutWindow();

private:
    bool onBrowserKeyPress(GdkEventKey *event);

    Glib::RefPtr<Gtk::Application> m_gtkApplication;
    AppInfo m_info;
    std::unique_ptr<GtkMessageBox> m_messageBox;
    std::unique_ptr<FailureReporter> m_reporter;
    std::unique_ptr<KeyFileSettingsStore> m_settings;
    std::unique_ptr<ClockSeededRandom> m_random;
    std::unique_ptr<SystemFileTest> m_files;
    std::unique_ptr<SystemProgramStarter> m_starter;
    std::unique_ptr<WebEngine> m_engine;
    std::unique_ptr<Downloads> m_downloads;
    std::unique_ptr<frmBrowser> m_browser;
    std::unique_ptr<frmTip> m_tip;
    std::unique_ptr<RegFileRegistry> m_registry;
    std::unique_ptr<frmAbout> m_about;
};

} // namespace trelvane
