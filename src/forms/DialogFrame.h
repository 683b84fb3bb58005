// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Gtk {
class Window;
}

namespace trelvane {

// The frame of a question or a small tool window: the window manager offers to move it and to
// close it, but not to minimise or maximise it (nor to resize it, unless it is resizable).
class DialogFrame {
public:
    // From now on the window is wide enough for its frame to show its title whole, whatever the
    // title becomes, up to half the width of the screen: a short question would otherwise show
    // its title as "…".
    static void fitTitle(Gtk::Window &window);
    // Applies now when the window is realized, and whenever it is realized again.
    static void closeOnly(Gtk::Window &window, bool resizable = false);
    // Applies to the realized window now; nothing before it is realized.
    static void apply(Gtk::Window &window, bool resizable);
};

} // namespace trelvane
