// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gdk/gdk.h>

namespace trelvane {

// What a shortcut of the browser window asks for.
enum class BrowserCommand {
    None,
    Back,
    Forward,
    Reload,
    ReloadBypassingCache,
    Stop,
    FocusAddress,
    Home,
    Find,
    FindNext,
    FindPrevious,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    Print,
    FullScreen,
};

// The browser window's shortcuts: which key, with which of Shift, Ctrl and Alt, gives which
// command. Lock keys (Caps Lock, Num Lock) and a letter's case play no part; a key with Super or
// Hyper held is never a shortcut.
class BrowserKeys {
public:
    // The command of a key press, from its keyval and modifier state as GDK reports them.
    static BrowserCommand command(guint keyval, GdkModifierType state);
    // The key of the toolbar button that runs the command, or null when no button does.
    static const char *toolbarKey(BrowserCommand command);
    // Whether the window takes the key wherever the keyboard is in it, before the address box
    // or the page sees it. Every shortcut is, but Esc: the page may use that one itself.
    static bool isReserved(BrowserCommand command);
};

} // namespace trelvane
