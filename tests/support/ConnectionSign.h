// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which sign of the connection's security the address box shows: "padlock", "warning", or
// empty for none.

#include "browser/ConnectionIcon.h"

#include <gtkmm/entry.h>

#include <string>

namespace trelvane::test {

inline std::string connectionSign(Gtk::Entry &entry)
{
    GIcon *image = gtk_entry_get_icon_gicon(entry.gobj(), GTK_ENTRY_ICON_PRIMARY);
    const char *sign = image && GDK_IS_PIXBUF(image)
                           ? gdk_pixbuf_get_option(GDK_PIXBUF(image), ConnectionIcon::SignOption)
                           : nullptr;
    return sign ? sign : "";
}

} // namespace trelvane::test
