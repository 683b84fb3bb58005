// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageDialog.h"

#include "failure/FailureModes.h"
#include "forms/DialogFrame.h"
#include "forms/FocusReturn.h"

#include <glibmm/main.h>
#include <gtkmm/dialog.h>

#include <utility>

namespace trelvane {

// Keeps one question on screen and settles it once. ask() refuses the question before, sets its
// dialog aside and shows the new one; a response or withdraw() then reaches answered(), which
// hides the dialog and runs the callback. A set m_answer marks the question as open.
PageDialog::PageDialog(FailureReporter &reporter, std::function<Gtk::Window *()> owner)
    : m_reporter(reporter)
    , m_owner(std::move(owner))
{
}

PageDialog::~PageDialog()
{
    withdraw();
    // The idle call captures this, so it must not outlive the object.
    m_cleanUp.disconnect();
}

void PageDialog::retire()
{
    if (!m_dialog)
        return;
    m_spent.push_back(std::move(m_dialog));
    // One idle call clears all that have gathered by then; returning false ends it, and the next
    // retired dialog arms another.
    if (!m_cleanUp.connected())
        m_cleanUp = Glib::signal_idle().connect([this] {
            m_spent.clear();
            return false;
        });
}

void PageDialog::ask(std::unique_ptr<Gtk::Dialog> dialog, int refusal,
                     std::function<void(int)> answer)
{
    // Must come before the members are replaced: it answers with the old refusal and hides the old
    // dialog.
    withdraw();
    retire();
    m_dialog = std::move(dialog);
    m_refusal = refusal;
    m_answer = std::move(answer);
    DialogFrame::closeOnly(*m_dialog);
    DialogFrame::fitTitle(*m_dialog);
    Gtk::Window *owner = m_owner ? m_owner() : nullptr;
    if (owner)
        m_dialog->set_transient_for(*owner);
    else
        m_dialog->unset_transient_for();
    FocusReturn::attach(*m_dialog, owner);
    Gtk::Dialog *shown = m_dialog.get();
    m_dialog->signal_response().connect(sigc::track_obj(
        [this, shown](int response) {
            // A dialog withdrawn while it was emitting has been answered already.
            if (shown == m_dialog.get())
                atHandlerEdge(m_reporter, [&] { answered(response); });
        },
        *m_dialog));
    m_dialog->show();
}

void PageDialog::answered(int response)
{
    // Taken out before it runs, so a later response finds nothing and open() is already false
    // inside the callback.
    std::function<void(int)> answer = std::exchange(m_answer, nullptr);
    if (!answer)
        return;
    // Hidden first: what the answer lets the page do next may be another question.
    m_dialog->hide();
    answer(response);
}

void PageDialog::withdraw()
{
    if (!m_answer)
        return;
    answered(m_refusal);
}

} // namespace trelvane
