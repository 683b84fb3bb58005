#include "Application.h"

#include "browser/frmBrowser.h"
#include "platform/ClockSeededRandom.h"
#include "platform/MessageBoxReporter.h"
#include "platform/QtMessageBox.h"
#include "platform/QtSettingsStore.h"
#include "platform/WebEngineBrowser.h"
#include "tips/frmTip.h"

#include <QApplication>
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
    , m_profile(new QWebEngineProfile(m_info.EXEName, qApp))
{
    m_browser = std::make_unique<frmBrowser>(new WebEngineBrowser(m_profile), *m_reporter);
    m_messageBox->setOwner(m_browser.get());
}

Application::~Application() = default;

int Application::run()
{
    m_browser->Load();
    openTipWindow();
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

} // namespace trelvane
