// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <vector>

namespace Gtk {
class Dialog;
class Window;
} // namespace Gtk

namespace trelvane {

class FailureReporter;

// The one question of a kind that a page has on screen, in a dialog of ours: owned by the window
// that shows the page when there is one, which gets the keyboard back when it closes, with only
// move and close in its frame, wide enough for its title, and answered exactly once, by the user
// or, when it is withdrawn (the page goes, another question takes its place, its owner goes), with
// the response that refuses. The answer is handled at the handler's edge, failures going to the
// reporter.
class PageDialog {
public:
    // The window that owns the dialogs; it may be null or change over time.
    PageDialog(FailureReporter &reporter, std::function<Gtk::Window *()> owner);
    // What is still open is withdrawn.
    ~PageDialog();
    PageDialog(const PageDialog &) = delete;
    PageDialog &operator=(const PageDialog &) = delete;

    // Shows the dialog, withdrawing the question on screen first. answer gets the user's
    // response, or refusal when the question is withdrawn, once.
    void ask(std::unique_ptr<Gtk::Dialog> dialog, int refusal, std::function<void(int)> answer);
    // The question on screen, if any, is answered with its refusal, and its dialog hides.
    void withdraw();

    bool open() const { return m_answer != nullptr; }
    // The dialog of the question on screen, or null.
    Gtk::Dialog *dialog() const { return open() ? m_dialog.get() : nullptr; }

private:
    void answered(int response);
    void retire();

    FailureReporter &m_reporter;
    std::function<Gtk::Window *()> m_owner;
    std::unique_ptr<Gtk::Dialog> m_dialog;
    // Those before, hidden: one may still be emitting its response. They go once the main loop
    // is idle.
    std::vector<std::unique_ptr<Gtk::Dialog>> m_spent;
    sigc::connection m_cleanUp;
    std::function<void(int)> m_answer;
    int m_refusal = 0;
};

} // namespace trelvane
