// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessKeyLabel.h"

#include "AccessKey.h"
#include "PlainText.h"
#include "system/DisplayText.h"

#include <pangomm/attributes.h>

namespace trelvane {

AccessKeyLabel::AccessKeyLabel(const std::string &caption)
{
    set_use_markup(false);
    set_selectable(false);
    set_track_visited_links(false);
    set_line_wrap(true);
    // A word wider than the label is broken where it reaches the edge.
    set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    set_justify(Gtk::JUSTIFY_LEFT);
    set_xalign(0.0f);
    set_yalign(0.0f);
    setCaption(caption);
}

void AccessKeyLabel::setCaption(const std::string &caption)
{
    m_caption = caption;
    // A caption may come from a file: what shows of it is its beginning, as plain text.
    // set_text_with_mnemonic reads underscores only, never markup.
    set_text_with_mnemonic(AccessKey::toMnemonic(PlainText::wrappable(
        DisplayText::shown(caption, DisplayText::Lines::Kept, DisplayText::MaxChars))));
    if (m_buddy)
        set_mnemonic_widget(*m_buddy);
}

void AccessKeyLabel::setBuddy(Gtk::Widget &buddy)
{
    m_buddy = &buddy;
    set_mnemonic_widget(buddy);
}

void AccessKeyLabel::setTextColour(unsigned char red, unsigned char green, unsigned char blue)
{
    Pango::AttrList attributes;
    Pango::Attribute colour = Pango::Attribute::create_attr_foreground(
        guint16(red * 257), guint16(green * 257), guint16(blue * 257));
    attributes.insert(colour);
    set_attributes(attributes);
}

bool AccessKeyLabel::on_mnemonic_activate(bool)
{
    if (m_buddy && m_buddy->get_can_focus() && m_buddy->is_sensitive() && m_buddy->is_visible())
        m_buddy->grab_focus();
    return true;
}

// GTK lets a label draw all of its text, also where it runs past the label's place.
bool AccessKeyLabel::on_draw(const Cairo::RefPtr<Cairo::Context> &cr)
{
    cr->rectangle(0, 0, get_allocated_width(), get_allocated_height());
    cr->clip();
    return Gtk::Label::on_draw(cr);
}

// The text's own size is only what the label would like: it takes the place it is given, and a
// long text is cut at the bottom instead of growing the label over its neighbours.
Gtk::SizeRequestMode AccessKeyLabel::get_request_mode_vfunc() const
{
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void AccessKeyLabel::get_preferred_width_vfunc(int &minimum, int &natural) const
{
    Gtk::Label::get_preferred_width_vfunc(minimum, natural);
    minimum = 0;
}

void AccessKeyLabel::get_preferred_height_vfunc(int &minimum, int &natural) const
{
    Gtk::Label::get_preferred_height_vfunc(minimum, natural);
    minimum = 0;
}

void AccessKeyLabel::get_preferred_height_for_width_vfunc(int width, int &minimum,
                                                          int &natural) const
{
    Gtk::Label::get_preferred_height_for_width_vfunc(width, minimum, natural);
    minimum = 0;
}

void AccessKeyLabel::get_preferred_width_for_height_vfunc(int height, int &minimum,
                                                          int &natural) const
{
    Gtk::Label::get_preferred_width_for_height_vfunc(height, minimum, natural);
    minimum = 0;
}

} // namespace trelvane
