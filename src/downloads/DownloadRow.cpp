// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadRow.h"

#include "ByteCount.h"
#include "Download.h"
#include "FileOpener.h"
#include "failure/FailureModes.h"
#include "forms/PlainText.h"

namespace trelvane {

// Shows one download as a row with its name, progress bar, byte text, state and buttons. The row
// keeps no state of its own: the constructor lays out the widgets and connects the signals, and
// update() redraws from the Download at once and after each change notice. Clicks go through
// handle() to the Download or the FileOpener. All three objects are held by reference, so they
// have to outlive their use by the row.
DownloadRow::DownloadRow(Download &download, FileOpener &opener, FailureReporter &reporter)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4)
    , m_download(download)
    , m_opener(opener)
    , m_reporter(reporter)
{
    set_border_width(6);
    m_name.set_name("lblName");
    // The name comes from outside, and a "&" or "<" in it has to show as itself.
    m_name.set_use_markup(false);
    m_name.set_xalign(0);
    // Shortened in the middle, so that the extension stays in view.
    m_name.set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    m_progress.set_name("pbProgress");
    m_bytes.set_name("lblBytes");
    m_bytes.set_use_markup(false);
    m_bytes.set_xalign(0);
    m_state.set_name("lblState");
    m_state.set_use_markup(false);
    m_state.set_xalign(0);
    m_state.set_ellipsize(Pango::ELLIPSIZE_END);
    m_cancel.set_name("btnAnnulla");
    m_open.set_name("btnApri");
    m_openFolder.set_name("btnApriCartella");
    // Which buttons show follows the state, not show_all().
    for (Gtk::Button *button : {&m_cancel, &m_open, &m_openFolder}) {
        button->set_no_show_all(true);
        m_buttons.pack_start(*button, Gtk::PACK_SHRINK);
    }
    m_details.pack_start(m_bytes, Gtk::PACK_SHRINK);
    m_details.pack_start(m_state, Gtk::PACK_EXPAND_WIDGET);
    m_details.pack_end(m_buttons, Gtk::PACK_SHRINK);
    pack_start(m_name, Gtk::PACK_SHRINK);
    pack_start(m_progress, Gtk::PACK_SHRINK);
    pack_start(m_details, Gtk::PACK_SHRINK);

    m_cancel.signal_clicked().connect([this] { handle(&DownloadRow::cancelClicked); });
    m_open.signal_clicked().connect([this] { handle(&DownloadRow::openClicked); });
    m_openFolder.signal_clicked().connect([this] { handle(&DownloadRow::openFolderClicked); });
    // track_obj ties the connection to the row: once the row is destroyed, a later notice no
    // longer calls into it.
    m_download.signal_changed().connect(
        sigc::track_obj([this] { atHandlerEdge(m_reporter, [this] { update(); }); }, *this));
    update();
}

std::string DownloadRow::stateText(const Download &download)
{
    switch (download.state()) {
    case Download::State::Running:
        return "In corso";
    case Download::State::Finished:
        return "Completato";
    case Download::State::Cancelled:
        return "Annullato";
    case Download::State::Failed:
        return "Non riuscito: " + download.failure();
    }
    return {};
}

std::string DownloadRow::bytesText(const Download &download)
{
    // A missing total means two things: before the answer it is just not known yet, and only the
    // count shows. After the answer the server gave no length, and the text says so.
    if (download.total() || !download.answered())
        return ByteCount::progress(download.received(), download.total());
    return ByteCount::text(download.received()) + ", dimensione non dichiarata dal server";
}

void DownloadRow::update()
{
    const Download::State state = m_download.state();
    // Labels need valid UTF-8, which a path on disk does not have to be.
    m_name.set_text(PlainText::validUtf8(m_download.name()));
    m_name.set_tooltip_text(PlainText::validUtf8(m_download.destination()));
    const auto total = m_download.total();
    // Tested first, because a finished download may have no total to divide by. With one, 1500000
    // of 3000000 bytes gives 0.5; the test for zero guards the division. A failed or cancelled
    // download without a total leaves the bar as it was.
    if (state == Download::State::Finished)
        m_progress.set_fraction(1.0);
    else if (total && *total > 0)
        m_progress.set_fraction(double(m_download.received()) / double(*total));
    else if (state == Download::State::Running)
        m_progress.pulse();
    m_bytes.set_text(bytesText(m_download));
    m_state.set_text(PlainText::validUtf8(stateText(m_download)));
    // Cancelling goes with Running and opening with Finished, so a failed or cancelled row shows
    // no buttons.
    m_cancel.set_visible(state == Download::State::Running);
    m_open.set_visible(state == Download::State::Finished);
    m_openFolder.set_visible(state == Download::State::Finished);
}

void DownloadRow::handle(void (DownloadRow::*action)())
{
    atHandlerEdge(m_reporter, [this, action] { (this->*action)(); });
}

void DownloadRow::cancelClicked()
{
    // The row is not redrawn here: that follows when the Download reports its new state.
    m_download.cancel();
}

void DownloadRow::openClicked()
{
    m_opener.openFile(m_download.destination());
}

void DownloadRow::openFolderClicked()
{
    m_opener.showInFolder(m_download.destination());
}

} // namespace trelvane
