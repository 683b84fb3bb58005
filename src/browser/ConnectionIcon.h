#pragma once

#include "web/ConnectionSecurity.h"

#include <gtkmm/entry.h>

namespace trelvane {

// The connection's security as the address box shows it: an icon before the address, with a
// tooltip that says in words what it means; nothing where there is no connection to speak of.
// The icon changes neither the box's text nor its size, and takes no focus.
class ConnectionIcon {
public:
    static void show(Gtk::Entry &entry, ConnectionSecurity security);

    // The theme's icon and the tooltip; empty for none.
    static const char *iconName(ConnectionSecurity security);
    static const char *toolTip(ConnectionSecurity security);
};

} // namespace trelvane
