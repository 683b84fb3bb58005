#include "WebEngineBrowser.h"

#include "AddressResolver.h"
#include "Failure.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace trelvane {

WebEngineBrowser::WebEngineBrowser(ProfileSource profile, QWidget *parent)
    : WebBrowserControl(parent)
    , m_profile(std::move(profile))
    , m_view(new QWebEngineView(this))
{
    m_view->setObjectName(QStringLiteral("webView"));
    setFocusProxy(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

WebEngineBrowser::WebEngineBrowser(QWebEngineProfile *profile, QWidget *parent)
    : WebEngineBrowser([profile] { return profile; }, parent)
{
}

void WebEngineBrowser::showEvent(QShowEvent *event)
{
    WebBrowserControl::showEvent(event);
    // Starting the engine takes a while: let the window show first.
    if (!m_page)
        QTimer::singleShot(0, this, [this] { page(); });
}

QWebEnginePage *WebEngineBrowser::page()
{
    if (m_page)
        return m_page;
    m_page = new QWebEnginePage(m_profile(), m_view);
    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadStarted, this, &WebEngineBrowser::onLoadStarted);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::onLoadFinished);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            &WebEngineBrowser::onRendererGone);
    // The engine may report a page's title only after the load has ended, and a page may change
    // its title later: that too completes what the control shows.
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] {
        if (!m_busy)
            emit DownloadComplete();
    });
    // A link or script that asks for a new window opens the page here instead.
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { load(request.requestedUrl()); });
    return m_page;
}

bool WebEngineBrowser::isSameDocument(const QUrl &url) const
{
    if (!m_page)
        return false;
    const QUrl current = m_page->url();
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
    page()->load(url);
}

void WebEngineBrowser::Navigate(const QString &address)
{
    load(AddressResolver::resolve(address));
}

void WebEngineBrowser::GoBack()
{
    QWebEngineHistory *history = m_page ? m_page->history() : nullptr;
    if (!history || !history->canGoBack())
        throw Failure("Non c'è una pagina precedente.");
    if (!isSameDocument(history->backItem().url()))
        m_busy = true;
    history->back();
}

void WebEngineBrowser::GoForward()
{
    QWebEngineHistory *history = m_page ? m_page->history() : nullptr;
    if (!history || !history->canGoForward())
        throw Failure("Non c'è una pagina successiva.");
    if (!isSameDocument(history->forwardItem().url()))
        m_busy = true;
    history->forward();
}

void WebEngineBrowser::Refresh()
{
    if (!m_page || m_page->url().isEmpty())
        return;
    m_busy = true;
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebEngineBrowser::GoSearch()
{
    load(AddressResolver::SearchPage);
}

void WebEngineBrowser::Stop()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
    m_busy = false;
}

QString WebEngineBrowser::LocationName() const
{
    if (!m_page)
        return {};
    const QString title = m_page->title();
    return title.isEmpty() ? LocationURL() : title;
}

QString WebEngineBrowser::LocationURL() const
{
    return m_page ? m_page->url().toString() : QString();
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
