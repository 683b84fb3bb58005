// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <string>

namespace trelvane {

class Download;
class FailureReporter;
class FileOpener;

// One download in the download window: its name, how far it is ("1,5 MB di 3,0 MB"), its
// state, and what can be done with it: Annulla while it runs, Apri and Apri cartella once
// it is there. Everything it shows of the download is plain text.
class DownloadRow : public Gtk::Box {
public:
    DownloadRow(Download &download, FileOpener &opener, FailureReporter &reporter);

    // The state's words: "In corso", "Completato", "Annullato", "Non riuscito: ...".
    static std::string stateText(const Download &download);
    // How much has arrived: "1,5 MB di 3,0 MB", or "1,5 MB, dimensione non dichiarata dal server"
    // when the server gave no size, whether the download is complete or not.
    static std::string bytesText(const Download &download);

private:
    void update();
    void handle(void (DownloadRow::*action)());
    void cancelClicked();
    void openClicked();
    void openFolderClicked();

    Download &m_download;
    FileOpener &m_opener;
    FailureReporter &m_reporter;
    Gtk::Label m_name;
    Gtk::ProgressBar m_progress;
    Gtk::Box m_details{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Label m_bytes;
    Gtk::Label m_state;
    Gtk::Box m_buttons{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Button m_cancel{"Annulla"};
    Gtk::Button m_open{"Apri"};
    Gtk::Button m_openFolder{"Apri cartella"};
};

} // namespace trelvane
