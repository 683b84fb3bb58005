// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TwipsFixed.h"

namespace trelvane {

void TwipsFixed::place(Gtk::Widget &child, const TwipsRect &rect)
{
    const PixelRect pixels = rect.toPixels();
    m_twips[&child] = rect;
    child.set_size_request(pixels.width, pixels.height);
    if (child.get_parent() == this)
        Gtk::Fixed::move(child, pixels.x, pixels.y);
    else
        Gtk::Fixed::put(child, pixels.x, pixels.y);
}

void TwipsFixed::moveTo(Gtk::Widget &child, float left, float top)
{
    TwipsRect rect = geometry(child);
    rect.left = left;
    rect.top = top;
    place(child, rect);
}

TwipsRect TwipsFixed::geometry(const Gtk::Widget &child) const
{
    if (const auto found = m_twips.find(&child); found != m_twips.end())
        return found->second;
    const Gtk::Allocation a = child.get_allocation();
    return {pixelsToTwips(a.get_x()), pixelsToTwips(a.get_y()), pixelsToTwips(a.get_width()),
            pixelsToTwips(a.get_height())};
}

// GtkFixed's own clip is only what the children allocated in this pass widen it to: a child
// that reaches past the edge (a shadow, a control cut off) and was not allocated again leaves
// it smaller than the time before, and GTK then redraws the whole of the old and new clip. Any
// small change, a label's text, would redraw the window.
void TwipsFixed::on_size_allocate(Gtk::Allocation &allocation)
{
    Gtk::Fixed::on_size_allocate(allocation);
    Gdk::Rectangle clip = allocation;
    for (const Gtk::Widget *child : get_children()) {
        if (child->get_visible())
            clip.join(child->get_clip());
    }
    set_clip(clip);
}

void TwipsFixed::on_remove(Gtk::Widget *child)
{
    m_twips.erase(child);
    Gtk::Fixed::on_remove(child);
}

} // namespace trelvane
