#include "Downloads.h"

#include "GioFileOpener.h"
#include "failure/FailureModes.h"
#include "web/WebEngine.h"

namespace trelvane {

Downloads::Downloads(WebEngine &engine, FailureReporter &reporter,
                     std::unique_ptr<FileOpener> opener)
    : m_reporter(reporter)
    , m_opener(opener ? std::move(opener) : std::make_unique<GioFileOpener>(reporter))
{
    engine.signal_downloadStarted().connect(sigc::track_obj(
        [this](WebKitDownload *download) {
            if (!atHandlerEdge(m_reporter, [this, download] { started(download); }))
                webkit_download_cancel(download);
        },
        *this));
}

Downloads::~Downloads()
{
    m_window.reset();
    m_downloads.clear();
}

void Downloads::started(WebKitDownload *download)
{
    m_downloads.push_back(std::make_unique<Download>(download, m_reporter));
    if (!m_window)
        m_window = std::make_unique<DownloadWindow>(*m_opener, m_reporter);
    m_window->addDownload(*m_downloads.back());
    if (m_onShow)
        m_onShow(*m_window);
    m_window->present();
}

} // namespace trelvane
