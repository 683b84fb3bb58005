// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadWindow.h"

#include "DownloadRow.h"

#include <gtkmm/separator.h>

namespace trelvane {

DownloadWindow::DownloadWindow(FileOpener &opener, FailureReporter &reporter)
    : m_opener(opener)
    , m_reporter(reporter)
{
    set_title("Download");
    set_name("frmDownloads");
    set_default_size(480, 320);
    // Placed beside the browser window when it has one; in the middle of the screen otherwise.
    set_position(Gtk::WIN_POS_CENTER);
    // It shows what downloads do, and takes the keyboard only when the person turns to it.
    set_focus_on_map(false);
    m_scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    m_list.set_valign(Gtk::ALIGN_START);
    m_scroller.add(m_list);
    add(m_scroller);
    m_scroller.show_all();
}

DownloadRow &DownloadWindow::addDownload(Download &download)
{
    auto *row = Gtk::make_managed<DownloadRow>(download, m_opener, m_reporter);
    m_list.pack_start(*row, Gtk::PACK_SHRINK);
    m_list.reorder_child(*row, 0);
    row->show_all();
    return *row;
}

bool DownloadWindow::on_delete_event(GdkEventAny *)
{
    hide();
    return true;
}

} // namespace trelvane
