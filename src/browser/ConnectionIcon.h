// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "web/ConnectionSecurity.h"

#include <gtkmm/entry.h>

namespace trelvane {

// The connection's security as the address box shows it: an icon before the address, with a
// tooltip that says in words what it means; nothing where there is no connection to speak of.
// The icon changes neither the box's text nor its size, and takes no focus.
class ConnectionIcon {
public:
    // Once, before the box is first drawn: a style added to the screen later makes GTK work out
    // the look of every widget again, some 30 ms at the first page with a sign. Its style sheet
    // may be on the screen already (FormsStyle::install).
    static void prepare(Gtk::Entry &entry);
    static const char *styleSheet();
    static void show(Gtk::Entry &entry, ConnectionSecurity security);

    // The sign ("padlock" or "warning", drawn as they are: a theme's symbolic icons are SVGs
    // parsed and coloured anew at each change of the box's look) and the tooltip; empty for
    // none. The image shown carries its sign's name as the option SignOption.
    static constexpr const char *SignOption = "trelvane-sign";
    static const char *signName(ConnectionSecurity security);
    static const char *toolTip(ConnectionSecurity security);
};

} // namespace trelvane
