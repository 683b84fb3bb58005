#include "WebEngineBrowser.h"

#include "AddressResolver.h"
#include "Failure.h"

#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace trelvane {

WebEngineBrowser::WebEngineBrowser(QWebEngineProfile *profile, QWidget *parent)
    : WebBrowserControl(parent)
    , m_view(new QWebEngineView(this))
{
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setPage(new QWebEnginePage(profile, m_view));
    setFocusProxy(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::loadStarted, this, &WebEngineBrowser::onLoadStarted);
    connect(page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::onLoadFinished);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            &WebEngineBrowser::onRendererGone);
    // A link or script that asks for a new window opens the page here instead.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { load(request.requestedUrl()); });
}

bool WebEngineBrowser::isSameDocument(const QUrl &url) const
{
    const QUrl current = m_view->url();
    return url.hasFragment() && !current.isEmpty() &&
           url.adjusted(QUrl::RemoveFragment) == current.adjusted(QUrl::RemoveFragment);
}

void WebEngineBrowser::load(const QUrl &url)
{
    if (!url.isValid())
        return;
    // The engine reports the start of a load only later; the control is busy from the
    // request on. Loads that stay inside the document and scripts start no load at all.
    if (!isSameDocument(url) && url.scheme() != QLatin1String("javascript"))
        m_busy = true;
    m_view->load(url);
}

void WebEngineBrowser::Navigate(const QString &address)
{
    load(AddressResolver::resolve(address));
}

void WebEngineBrowser::GoBack()
{
    QWebEngineHistory *history = m_view->history();
    if (!history->canGoBack())
        throw Failure("Non c'è una pagina precedente.");
    if (!isSameDocument(history->backItem().url()))
        m_busy = true;
    history->back();
}

void WebEngineBrowser::GoForward()
{
    QWebEngineHistory *history = m_view->history();
    if (!history->canGoForward())
        throw Failure("Non c'è una pagina successiva.");
    if (!isSameDocument(history->forwardItem().url()))
        m_busy = true;
    history->forward();
}

void WebEngineBrowser::Refresh()
{
    if (m_view->url().isEmpty())
        return;
    m_busy = true;
    m_view->reload();
}

void WebEngineBrowser::GoSearch()
{
    load(AddressResolver::SearchPage);
}

void WebEngineBrowser::Stop()
{
    m_view->stop();
    m_busy = false;
}

QString WebEngineBrowser::LocationName() const
{
    const QString title = m_view->title();
    return title.isEmpty() ? LocationURL() : title;
}

QString WebEngineBrowser::LocationURL() const
{
    return m_view->url().toString();
}

void WebEngineBrowser::onLoadStarted()
{
    m_busy = true;
}

void WebEngineBrowser::onLoadFinished()
{
    m_busy = false;
    emit DownloadComplete();
    const QString url = LocationURL();
    if (!url.isEmpty())
        emit NavigateComplete(url);
}

void WebEngineBrowser::onRendererGone()
{
    // The next load starts a new renderer; until then the window must not look busy.
    m_busy = false;
    emit DownloadComplete();
}

} // namespace trelvane
