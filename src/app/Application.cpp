#include "Application.h"

#include "browser/frmBrowser.h"
#include "platform/MessageBoxReporter.h"
#include "platform/QtMessageBox.h"
#include "platform/WebEngineBrowser.h"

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
    , m_profile(new QWebEngineProfile(m_info.EXEName, qApp))
{
    m_browser = std::make_unique<frmBrowser>(new WebEngineBrowser(m_profile), *m_reporter);
    m_messageBox->setOwner(m_browser.get());
}

Application::~Application() = default;

int Application::run()
{
    m_browser->Load();
    return QApplication::exec();
}

} // namespace trelvane
