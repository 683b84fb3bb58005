// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureBox.h"

#include <gdkmm/general.h>

namespace trelvane {

namespace {

// Paints the background, the picture and a sunken edge in that order, then the controls inside.
// The client area's margins and the picture's offset both equal the border's width, so the two
// share one top-left corner.
void fill(const Cairo::RefPtr<Cairo::Context> &cr, double grey, int x, int y, int width, int height)
{
    cr->set_source_rgb(grey / 255.0, grey / 255.0, grey / 255.0);
    cr->rectangle(x, y, width, height);
    cr->fill();
}

} // namespace

PictureBox::PictureBox(Glib::RefPtr<Gdk::Pixbuf> picture, const Gdk::RGBA &background)
    : m_picture(std::move(picture))
    , m_background(background)
{
    set_can_focus(true);
    set_visible_window(true);
    m_client.set_margin_start(BorderWidth);
    m_client.set_margin_end(BorderWidth);
    m_client.set_margin_top(BorderWidth);
    m_client.set_margin_bottom(BorderWidth);
    add(m_client);
    m_client.show();
}

bool PictureBox::on_draw(const Cairo::RefPtr<Cairo::Context> &cr)
{
    const int width = get_allocated_width();
    const int height = get_allocated_height();
    Gdk::Cairo::set_source_rgba(cr, m_background);
    cr->paint();
    if (m_picture) {
        // The picture is not scaled; one that is too large runs under the edge, which is painted
        // after it.
        Gdk::Cairo::set_source_pixbuf(cr, m_picture, BorderWidth, BorderWidth);
        cr->paint();
    }
    // The classic sunken edge: shadow and dark shadow above and left, highlight and light
    // below and right.
    fill(cr, 128, 0, 0, width - 1, 1);
    fill(cr, 128, 0, 0, 1, height - 1);
    // In a box 100 wide the shadow above ends at x 98, and the highlight takes the column at x 99
    // from top to bottom.
    fill(cr, 255, 0, height - 1, width, 1);
    fill(cr, 255, width - 1, 0, 1, height);
    fill(cr, 64, 1, 1, width - 3, 1);
    fill(cr, 64, 1, 1, 1, height - 3);
    fill(cr, 192, 1, height - 2, width - 2, 1);
    fill(cr, 192, width - 2, 1, 1, height - 2);
    // The base class's drawing is not called, so the controls appear only through this, on top of
    // the picture.
    propagate_draw(m_client, cr);
    return true;
}

} // namespace trelvane
