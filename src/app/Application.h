#pragma once

#include "app/AppInfo.h"

#include <memory>

class QWebEngineProfile;

namespace trelvane {

class ClockSeededRandom;
class SystemFileTest;
class SystemProgramStarter;
class frmBrowser;
class MessageBoxReporter;
class QtMessageBox;
class QtSettingsStore;

// Starts Trelvane: the browser window first, then whatever is opened over it.
class Application {
public:
    // Settings that must be made before the QApplication exists.
    static void prepare();

    Application();
    ~Application();

    // Loads the browser window and opens the tip window over it.
    void start();
    int run();

    frmBrowser *browserWindow() const { return m_browser.get(); }

private:
    void openTipWindow();
    void openAboutWindow();

    AppInfo m_info;
    std::unique_ptr<QtMessageBox> m_messageBox;
    std::unique_ptr<MessageBoxReporter> m_reporter;
    std::unique_ptr<QtSettingsStore> m_settings;
    std::unique_ptr<ClockSeededRandom> m_random;
    std::unique_ptr<SystemFileTest> m_files;
    std::unique_ptr<SystemProgramStarter> m_starter;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<frmBrowser> m_browser;
};

} // namespace trelvane
