// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Gtk {
class Window;
}

namespace trelvane {

// Hands the keyboard back when a window closes. A window manager gives it to the window below
// only when the one that closes is transient for it and it has a taskbar button; otherwise the
// keyboard goes nowhere. So when a window closes while it has the keyboard, the window it belongs
// to is presented with the time of the event that closed it, and the control that had the focus
// in it has it again.
class FocusReturn {
public:
    // From now on, for as long as the window lives, its owner gets the keyboard when it closes;
    // the owner may go before it. A second call names another owner; null names none.
    static void attach(Gtk::Window &window, Gtk::Window *owner);
    // Gives the keyboard to a window that shows: its focus where it was, or on the first control
    // of its tab order when none has it, and, where a window manager runs, the window presented
    // with the time of the event being handled.
    static void giveKeyboardTo(Gtk::Window &window);
    // From now on, for as long as the owner lives, the dialogs of GTK's own that show over it
    // (transient for it: the print dialog, the file chooser) hand the keyboard back to it when
    // they close with it, as the windows attached above do.
    static void handBackFromDialogsOver(Gtk::Window &owner);
};

} // namespace trelvane
