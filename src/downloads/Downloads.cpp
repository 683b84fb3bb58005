// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Downloads.h"

#include "GioFileOpener.h"
#include "failure/FailureModes.h"
#include "forms/FocusReturn.h"
#include "forms/WindowState.h"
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

namespace {

// The browser window whose page started the download, if it still shows one.
Gtk::Window *windowOf(WebKitDownload *download)
{
    WebKitWebView *view = webkit_download_get_web_view(download);
    if (!view)
        return nullptr;
    GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_get_visible(toplevel))
        return nullptr;
    return Glib::wrap(GTK_WINDOW(toplevel));
}

} // namespace

void Downloads::started(WebKitDownload *download)
{
    m_downloads.push_back(std::make_unique<Download>(download, m_reporter));
    if (!m_window)
        m_window = std::make_unique<DownloadWindow>(*m_opener, m_reporter);
    m_window->addDownload(*m_downloads.back());
    Gtk::Window *browser = windowOf(download);
    FocusReturn::attach(*m_window, browser);
    if (m_onShow)
        m_onShow(*m_window);
    // Shown, it stays where the person put it, and the new row appears at its top.
    if (m_window->get_visible())
        return;
    if (browser)
        WindowState::placeBeside(*m_window, *browser);
    m_window->show();
}

} // namespace trelvane
