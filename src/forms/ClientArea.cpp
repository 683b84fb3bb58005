// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientArea.h"

#include <algorithm>

namespace trelvane {

void ClientArea::get_preferred_width_vfunc(int &minimum, int &natural) const
{
    minimum = natural = 0;
}

void ClientArea::get_preferred_height_vfunc(int &minimum, int &natural) const
{
    minimum = natural = 0;
}

bool ClientArea::on_focus(Gtk::DirectionType direction)
{
    if (m_tabOrder.empty() ||
        (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD))
        return TwipsFixed::on_focus(direction);

    std::vector<Gtk::Widget *> order = m_tabOrder;
    if (direction == Gtk::DIR_TAB_BACKWARD)
        std::reverse(order.begin(), order.end());

    auto next = order.begin();
    if (Gtk::Widget *current = get_focus_child()) {
        next = std::find(order.begin(), order.end(), current);
        if (next == order.end())
            return TwipsFixed::on_focus(direction);
        // A container keeps the focus while it has a control left in that direction; the control
        // that has the focus itself has none.
        if (!current->is_focus() && current->child_focus(direction))
            return true;
        ++next;
    }
    for (; next != order.end(); ++next) {
        Gtk::Widget *candidate = *next;
        if (candidate->get_mapped() && candidate->get_sensitive() &&
            candidate->child_focus(direction))
            return true;
    }
    return false;
}

} // namespace trelvane
