// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrowserKeys.h"

#include <gdk/gdkkeysyms.h>
#include <glib.h>

namespace trelvane {

namespace {

constexpr guint Plain = 0;
constexpr guint Shift = GDK_SHIFT_MASK;
constexpr guint Ctrl = GDK_CONTROL_MASK;
constexpr guint Alt = GDK_MOD1_MASK;

// The modifiers that tell shortcuts apart. Any other (Caps Lock, Num Lock, AltGr) is ignored;
// Super and Hyper (Mod4 where the keymap has no virtual modifiers) keep a key from being one.
constexpr guint Considered = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_MOD4_MASK |
                             GDK_SUPER_MASK | GDK_HYPER_MASK;

struct Shortcut {
    guint keyval; // lower case
    guint modifiers;
    BrowserCommand command;
};

constexpr Shortcut Shortcuts[] = {
    {GDK_KEY_Left, Alt, BrowserCommand::Back},
    {GDK_KEY_KP_Left, Alt, BrowserCommand::Back},
    {GDK_KEY_Right, Alt, BrowserCommand::Forward},
    {GDK_KEY_KP_Right, Alt, BrowserCommand::Forward},
    {GDK_KEY_F5, Plain, BrowserCommand::Reload},
    {GDK_KEY_r, Ctrl, BrowserCommand::Reload},
    {GDK_KEY_F5, Ctrl, BrowserCommand::ReloadBypassingCache},
    {GDK_KEY_r, Ctrl | Shift, BrowserCommand::ReloadBypassingCache},
    {GDK_KEY_Escape, Plain, BrowserCommand::Stop},
    {GDK_KEY_l, Ctrl, BrowserCommand::FocusAddress},
    {GDK_KEY_d, Alt, BrowserCommand::FocusAddress},
    {GDK_KEY_F6, Plain, BrowserCommand::FocusAddress},
    {GDK_KEY_Home, Alt, BrowserCommand::Home},
    {GDK_KEY_KP_Home, Alt, BrowserCommand::Home},
    {GDK_KEY_f, Ctrl, BrowserCommand::Find},
    {GDK_KEY_F3, Plain, BrowserCommand::FindNext},
    {GDK_KEY_F3, Shift, BrowserCommand::FindPrevious},
    {GDK_KEY_plus, Ctrl, BrowserCommand::ZoomIn},
    {GDK_KEY_equal, Ctrl, BrowserCommand::ZoomIn},
    {GDK_KEY_KP_Add, Ctrl, BrowserCommand::ZoomIn},
    {GDK_KEY_minus, Ctrl, BrowserCommand::ZoomOut},
    {GDK_KEY_KP_Subtract, Ctrl, BrowserCommand::ZoomOut},
    {GDK_KEY_0, Ctrl, BrowserCommand::ZoomReset},
    {GDK_KEY_KP_0, Ctrl, BrowserCommand::ZoomReset},
    {GDK_KEY_p, Ctrl, BrowserCommand::Print},
    {GDK_KEY_F11, Plain, BrowserCommand::FullScreen},
};

// A printable key without case, as "+" or "0": on many layouts Shift is what types it, so Shift
// is no part of the shortcut. A letter's Shift is (Ctrl+Shift+R is not Ctrl+R).
bool shiftTypesIt(guint keyval)
{
    const gunichar c = gdk_keyval_to_unicode(keyval);
    return c != 0 && g_unichar_isgraph(c) && gdk_keyval_to_lower(keyval) == keyval &&
           gdk_keyval_to_upper(keyval) == keyval;
}

} // namespace

BrowserCommand BrowserKeys::command(guint keyval, GdkModifierType state)
{
    const guint key = gdk_keyval_to_lower(keyval);
    guint modifiers = guint(state) & Considered;
    if (shiftTypesIt(key))
        modifiers &= ~Shift;
    for (const Shortcut &shortcut : Shortcuts)
        if (shortcut.keyval == key && shortcut.modifiers == modifiers)
            return shortcut.command;
    return BrowserCommand::None;
}

const char *BrowserKeys::toolbarKey(BrowserCommand command)
{
    switch (command) {
    case BrowserCommand::Back:
        return "Back";
    case BrowserCommand::Forward:
        return "Forward";
    case BrowserCommand::Reload:
        return "Refresh";
    case BrowserCommand::Stop:
        return "Stop";
    case BrowserCommand::Home:
        return "Home";
    default:
        return nullptr;
    }
}

bool BrowserKeys::isReserved(BrowserCommand command)
{
    return command != BrowserCommand::None && command != BrowserCommand::Stop;
}

} // namespace trelvane
