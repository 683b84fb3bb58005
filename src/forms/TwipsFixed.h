// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Twips.h"

#include <gtkmm/fixed.h>

#include <unordered_map>

namespace trelvane {

// A container that places its children at fixed positions and sizes in twips, as the forms
// runtime does. The twips are kept per child, so what a handler wrote reads back exactly,
// without the rounding to whole pixels. A child never gets less than it needs to show itself
// whole: GtkFixed gives each child at least its minimum size.
class TwipsFixed : public Gtk::Fixed {
public:
    // Adds the child, or moves and sizes it when it is already a child.
    void place(Gtk::Widget &child, const TwipsRect &rect);
    // Moves the child; its width and height stay.
    void moveTo(Gtk::Widget &child, float left, float top);
    // The child's place as last written, or its allocation when none was written.
    TwipsRect geometry(const Gtk::Widget &child) const;

protected:
    void on_size_allocate(Gtk::Allocation &allocation) override;
    void on_remove(Gtk::Widget *child) override;

private:
    std::unordered_map<const Gtk::Widget *, TwipsRect> m_twips;
};

} // namespace trelvane
