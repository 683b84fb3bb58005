// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TwipsFixed.h"

#include <utility>
#include <vector>

namespace trelvane {

// A window's client area: controls at fixed places in twips. Its own size follows the window,
// never its controls, so the user can make the window smaller than what it holds (the controls
// are then cut off at its edges).
//
// The tab order of every window of the forms runtime. Tab and Shift+Tab go through the controls
// in the order given, forwards or backwards; hidden, disabled and unmapped controls, and those
// that take no focus, are passed over. A control that holds others (a container, a toolbar, the
// web browser control) takes the focus into them in its own order and keeps it while it has one
// left in that direction. Past the last control the client area lets the focus go, and the
// window starts again from the first: Tab goes round. When the focus is on a control that the
// order does not name, GTK's own order applies.
class ClientArea : public TwipsFixed {
public:
    void setTabOrder(std::vector<Gtk::Widget *> order) { m_tabOrder = std::move(order); }

protected:
    void get_preferred_width_vfunc(int &minimum, int &natural) const override;
    void get_preferred_height_vfunc(int &minimum, int &natural) const override;
    bool on_focus(Gtk::DirectionType direction) override;

private:
    std::vector<Gtk::Widget *> m_tabOrder;
};

} // namespace trelvane
