// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include "forms/Twips.h"

#include <functional>
#include <optional>
#include <string>

namespace trelvane {

class FailureReporter;
class PageSearch;

// The find window: a small modeless window over the browser window that finds text in the
// page. It opens in the page's top right corner, below the toolbar, and moves to another corner
// when the match it shows falls under it. Closing it (Esc, or its frame's button) hides it,
// removes the highlighting and hands the keyboard back to the browser window; the text stays for
// the next opening.
class frmFind : public Gtk::Window {
public:
    // The page is the widget that shows it in the owner; the search must outlive the window.
    frmFind(Gtk::Window &owner, Gtk::Widget &page, PageSearch &search, FailureReporter &reporter);
    ~frmFind() override;

    // Shows the window with the keyboard in its text, all of it selected.
    void open();
    // Closes the window and removes the highlighting.
    void close();
    // Whether a text has been searched for: the next step then goes on from its current match.
    bool hasSearched() const { return !m_searched.empty(); }
    // The next or the previous match of the window's text; a text, or a letter case, that was
    // not searched for yet starts a new search.
    void findNext() { step(true); }
    void findPrevious() { step(false); }

    Gtk::Grid grid;
    Gtk::Entry txtFind;
    Gtk::Button cmdNext;
    Gtk::Button cmdPrevious;
    Gtk::CheckButton chkMatchCase;
    Gtk::Label lblResult;

private:
    void step(bool forward);
    void showResult(unsigned current, unsigned count);
    // Puts the window in a corner of the page, clear of the match when one is given (in the
    // page's pixels).
    void place(const std::optional<PixelRect> &match = std::nullopt);
    void matchShown(const PixelRect &match);
    PixelRect pageOnScreen() const;
    bool onKeyPress(GdkEventKey *event);
    void handle(const std::function<void()> &handler);

    Gtk::Window &m_owner;
    Gtk::Widget &m_page;
    PageSearch &m_search;
    FailureReporter &m_reporter;
    // The text and the letter case of the search whose matches the page highlights now.
    std::string m_searched;
    bool m_searchedMatchCase = false;
    bool m_highlighted = false;
    sigc::connection m_result;
    sigc::connection m_matchShown;
};

} // namespace trelvane
