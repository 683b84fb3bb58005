#include "Application.h"

#include "about/frmAbout.h"
#include "browser/frmBrowser.h"
#include "platform/ClockSeededRandom.h"
#include "platform/MessageBoxReporter.h"
#include "platform/QtMessageBox.h"
#include "platform/QtSettingsStore.h"
#include "platform/RegFileRegistry.h"
#include "platform/SystemFileTest.h"
#include "platform/SystemProgramStarter.h"
#include "platform/WebEngineBrowser.h"
#include "tips/frmTip.h"

#include <QApplication>
#include <QShortcut>
#include <QTimer>
#include <QWebEngineProfile>

namespace trelvane {

void Application::prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

Application::Application()
    : m_info(AppInfo::current())
    , m_messageBox(std::make_unique<QtMessageBox>(m_info.Title))
    , m_reporter(std::make_unique<MessageBoxReporter>(*m_messageBox))
    , m_settings(std::make_unique<QtSettingsStore>())
    , m_random(std::make_unique<ClockSeededRandom>())
    , m_files(std::make_unique<SystemFileTest>())
    , m_starter(std::make_unique<SystemProgramStarter>())
{
    // A profile of its own keeps cookies and cache between runs; made when the engine starts.
    auto profile = [this] {
        if (!m_profile)
            m_profile = new QWebEngineProfile(m_info.EXEName, qApp);
        return m_profile;
    };
    m_browser = std::make_unique<frmBrowser>(new WebEngineBrowser(profile), *m_reporter);
    m_messageBox->setOwner(m_browser.get());
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), m_browser.get());
    help->setObjectName(QStringLiteral("aboutShortcut"));
    QObject::connect(help, &QShortcut::activated, help, [this] { openAboutWindow(); });
}

Application::~Application() = default;

void Application::start()
{
    m_browser->Load();
    // Right after the browser window has shown: building the tip window must not hold it back.
    QTimer::singleShot(0, m_browser.get(), [this] { openTipWindow(); });
}

int Application::run()
{
    start();
    return QApplication::exec();
}

void Application::openTipWindow()
{
    // A new window object for each opening; it may unload itself while it loads.
    auto *tip = new frmTip(m_info, *m_settings, *m_random, *m_reporter);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    if (!tip->Load()) {
        delete tip;
        return;
    }
    tip->show();
    tip->raise();
    tip->activateWindow();
}

void Application::openAboutWindow()
{
    auto registry = std::make_unique<RegFileRegistry>(
        RegFileRegistry::defaultPath(), [reporter = m_reporter.get()](const QString &problem) {
            reporter->reportDescription(problem);
        });
    auto *about = new frmAbout(m_info, std::move(registry), *m_files, *m_starter, *m_messageBox,
                               *m_reporter, m_browser.get());
    about->setAttribute(Qt::WA_DeleteOnClose);
    if (!about->Load()) {
        delete about;
        return;
    }
    about->setWindowModality(Qt::ApplicationModal);
    about->show();
}

} // namespace trelvane
