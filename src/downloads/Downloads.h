// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Download.h"
#include "DownloadWindow.h"
#include "FileOpener.h"

#include <sigc++/trackable.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <vector>

namespace trelvane {

class FailureReporter;
class WebEngine;

// The application's downloads: every download the engine starts, from any view, is kept here
// and shown in the download window, which opens beside the browser window with the first one
// (and with the next one, once closed) and never takes the keyboard on its own. The window
// outlives pages and browser windows; the downloads last as long as this object, and those
// still running when it goes are cancelled.
class Downloads : public sigc::trackable {
public:
    // Opens files through GIO unless told otherwise.
    Downloads(WebEngine &engine, FailureReporter &reporter,
              std::unique_ptr<FileOpener> opener = nullptr);
    ~Downloads();
    Downloads(const Downloads &) = delete;
    Downloads &operator=(const Downloads &) = delete;

    // Called each time a download brings the window up; the application keeps running while
    // the window shows.
    void setOnWindowShown(std::function<void(Gtk::Window &)> onShow)
    {
        m_onShow = std::move(onShow);
    }
    // Null until the first download.
    DownloadWindow *window() const { return m_window.get(); }
    const std::vector<std::unique_ptr<Download>> &downloads() const { return m_downloads; }

private:
    void started(WebKitDownload *download);

    FailureReporter &m_reporter;
    std::unique_ptr<FileOpener> m_opener;
    std::function<void(Gtk::Window &)> m_onShow;
    std::vector<std::unique_ptr<Download>> m_downloads;
    // Its rows show the downloads, so it goes first.
    std::unique_ptr<DownloadWindow> m_window;
};

} // namespace trelvane
