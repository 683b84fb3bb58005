// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFind.h"

#include "failure/FailureModes.h"
#include "forms/DialogFrame.h"
#include "forms/FocusReturn.h"
#include "forms/WindowState.h"
#include "web/PageSearch.h"

#include <gdk/gdkkeysyms.h>

namespace trelvane {

// Wires the controls to the search. Enter in the text, the two buttons and F3 all end in step(),
// which drives the PageSearch; the search answers through two signals, one for the label and one
// for the window's position. The owner, page, search and reporter are kept as references, so each
// must stay alive while this window uses them.
frmFind::frmFind(Gtk::Window &owner, Gtk::Widget &page, PageSearch &search,
                 FailureReporter &reporter)
    : cmdNext("_Avanti", true)
    , cmdPrevious("_Indietro", true)
    , chkMatchCase("_Maiuscole/minuscole", true)
    , m_owner(owner)
    , m_page(page)
    , m_search(search)
    , m_reporter(reporter)
{
    set_name("frmFind");
    set_title("Trova");
    set_transient_for(owner);
    // A tool window: no minimise or maximise button, no button in the taskbar.
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_resizable(false);
    set_skip_taskbar_hint(true);
    DialogFrame::closeOnly(*this);
    FocusReturn::attach(*this, &owner);

    txtFind.set_name("txtFind");
    txtFind.set_width_chars(24);
    txtFind.set_activates_default(false);
    cmdNext.set_name("cmdNext");
    cmdPrevious.set_name("cmdPrevious");
    chkMatchCase.set_name("chkMatchCase");
    lblResult.set_name("lblResult");
    lblResult.set_xalign(0);
    // Wide enough for "Nessun risultato" from the start: the window does not grow on a result.
    lblResult.set_width_chars(16);

    grid.set_border_width(8);
    grid.set_row_spacing(6);
    grid.set_column_spacing(6);
    grid.attach(txtFind, 0, 0, 1, 1);
    grid.attach(cmdNext, 1, 0, 1, 1);
    grid.attach(cmdPrevious, 2, 0, 1, 1);
    grid.attach(chkMatchCase, 0, 1, 1, 1);
    grid.attach(lblResult, 1, 1, 2, 1);
    add(grid);
    grid.show_all();

    txtFind.signal_activate().connect([this] { handle([this] { step(true); }); });
    cmdNext.signal_clicked().connect([this] { handle([this] { step(true); }); });
    cmdPrevious.signal_clicked().connect([this] { handle([this] { step(false); }); });
    // A new letter case finds anew, from the first match.
    chkMatchCase.signal_toggled().connect([this] {
        // Without highlighted matches the toggle does nothing by itself; the next step() reads the
        // box. With them, step() sees a changed letter case and starts a new search.
        handle([this] {
            if (m_highlighted)
                step(true);
        });
    });
    // Connected before the default handler, so Esc and F3 are seen before the focused control gets
    // the key.
    signal_key_press_event().connect(sigc::mem_fun(*this, &frmFind::onKeyPress), false);
    // Returning true stops GTK from destroying the window, which is only hidden and can be opened
    // again.
    signal_delete_event().connect([this](GdkEventAny *) {
        handle([this] { close(); });
        return true;
    });
    m_result = m_search.signal_result().connect(
        [this](unsigned current, unsigned count) { showResult(current, count); });
    m_matchShown = m_search.signal_matchShown().connect(
        [this](const PixelRect &match) { handle([this, &match] { matchShown(match); }); });
}

// The search outlives the window and its slots capture this, so they must be cut here or a later
// signal would call into a destroyed object.
frmFind::~frmFind()
{
    m_result.disconnect();
    m_matchShown.disconnect();
}

// Only work started by signals and keys passes through here. An exception from a direct call to
// open(), close(), findNext() or findPrevious() goes to the caller.
void frmFind::handle(const std::function<void()> &handler)
{
    atHandlerEdge(m_reporter, handler);
}

void frmFind::open()
{
    // A window that is already open keeps its position; only a hidden one is placed afresh.
    if (!get_visible())
        place();
    present();
    txtFind.grab_focus();
    txtFind.select_region(0, -1);
}

void frmFind::close()
{
    hide();
    if (!m_highlighted)
        return;
    // Clearing this makes the next step() search anew even for the same text, since finish() has
    // ended the old search.
    m_highlighted = false;
    m_search.finish();
}

void frmFind::step(bool forward)
{
    const std::string text = txtFind.get_text();
    const bool matchCase = chkMatchCase.get_active();
    if (text.empty()) {
        // Empty text ends the current search, if there is one, and forgets its text, so
        // hasSearched() turns false.
        if (m_highlighted)
            m_search.finish();
        m_highlighted = false;
        m_searched.clear();
        lblResult.set_text("");
        return;
    }
    // Moves on only if text and letter case both match the highlighted search: "casa" twice gives
    // find() and then findNext(), while changing it to "case" gives find() again.
    if (m_highlighted && text == m_searched && matchCase == m_searchedMatchCase) {
        if (forward)
            m_search.findNext();
        else
            m_search.findPrevious();
        return;
    }
    m_searched = text;
    m_searchedMatchCase = matchCase;
    m_highlighted = true;
    m_search.find(text, matchCase);
    // Backwards from the first match is the last one.
    if (!forward)
        m_search.findPrevious();
}

void frmFind::showResult(unsigned current, unsigned count)
{
    // With no matches the current number is ignored; otherwise 2 and 5 show as "2 di 5".
    if (count == 0)
        lblResult.set_text("Nessun risultato");
    else
        lblResult.set_text(std::to_string(current) + " di " + std::to_string(count));
}

PixelRect frmFind::pageOnScreen() const
{
    int x = 0;
    int y = 0;
    if (m_page.get_window())
        m_page.get_window()->get_origin(x, y);
    // A widget without its own GDK window reports its parent's, so its offset inside that must be
    // added. One with its own window already has the right origin.
    if (!m_page.get_has_window()) {
        x += m_page.get_allocation().get_x();
        y += m_page.get_allocation().get_y();
    }
    return {x, y, m_page.get_allocated_width(), m_page.get_allocated_height()};
}

void frmFind::place(const std::optional<PixelRect> &match)
{
    // The match is relative to the page: with the page at (100, 80), a match at (300, 40) lies at
    // (400, 120) on the screen.
    const PixelRect page = pageOnScreen();
    std::optional<PixelRect> onScreen;
    if (match)
        onScreen = PixelRect{page.x + match->x, page.y + match->y, match->width, match->height};
    WindowState::placeInCorner(*this, m_owner, page, onScreen);
}

void frmFind::matchShown(const PixelRect &match)
{
    // A hidden window covers nothing and has no frame worth comparing; open() places it when it is
    // shown again.
    if (!get_visible() || !get_window())
        return;
    const PixelRect page = pageOnScreen();
    const PixelRect frame = WindowState::frame(*this);
    const PixelRect onScreen{page.x + match.x, page.y + match.y, match.width, match.height};
    // The window moves only when its frame covers the match, so stepping through matches elsewhere
    // leaves it still.
    if (frame.overlaps(onScreen))
        place(match);
}

bool frmFind::onKeyPress(GdkEventKey *event)
{
    // Lock keys are masked out, so Esc and F3 work with Caps Lock or Num Lock on. Ctrl+F3 or
    // Alt+F3 matches neither case and is passed on.
    constexpr guint modifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
    const guint state = event->state & modifiers;
    if (event->keyval == GDK_KEY_Escape && state == 0) {
        handle([this] { close(); });
        return true;
    }
    if (event->keyval == GDK_KEY_F3 && (state == 0 || state == GDK_SHIFT_MASK)) {
        const bool forward = state == 0;
        handle([this, forward] { step(forward); });
        return true;
    }
    return false;
}

} // namespace trelvane
