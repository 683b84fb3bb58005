// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

namespace trelvane {

class Download;
class DownloadRow;
class FailureReporter;
class FileOpener;

// The window "Download": one row per download, the newest on top. It is no window of a browser
// window's (it has its own taskbar button and outlives them); closing it only hides it, and the
// downloads go on.
class DownloadWindow : public Gtk::Window {
public:
    DownloadWindow(FileOpener &opener, FailureReporter &reporter);

    // The row lives as long as the window; the download must too.
    DownloadRow &addDownload(Download &download);

protected:
    bool on_delete_event(GdkEventAny *event) override;

private:
    FileOpener &m_opener;
    FailureReporter &m_reporter;
    Gtk::ScrolledWindow m_scroller;
    Gtk::Box m_list{Gtk::ORIENTATION_VERTICAL, 0};
};

} // namespace trelvane
