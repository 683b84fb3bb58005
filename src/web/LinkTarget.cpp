// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkTarget.h"

#include "forms/FormsStyle.h"
#include "forms/ReadableAddress.h"
#include "system/DisplayText.h"

#include <algorithm>

namespace trelvane {

namespace {

constexpr const char *Css = R"css(
#linkTarget {
    background-color: @theme_base_color;
    color: @theme_text_color;
    border: 1px solid @borders;
    padding: 1px 5px;
}
)css";

} // namespace

LinkTarget::LinkTarget()
{
    m_overlay.set_name("linkTargetOverlay");
}

std::string LinkTarget::textOf(const std::string &uri)
{
    // Pango lays out a label's whole text before it shortens it to its width, and a data:
    // address can be megabytes long. The start names the site and the end the document: the
    // middle goes.
    return DisplayText::shownCutInTheMiddle(ReadableAddress::of(uri), LongestText);
}

const char *LinkTarget::styleSheet()
{
    return Css;
}

void LinkTarget::makeLabel()
{
    FormsStyle::addToScreen(Css);
    m_label = Gtk::make_managed<Gtk::Label>();
    m_label->set_name("linkTarget");
    m_label->set_use_markup(false);
    m_label->set_single_line_mode(true);
    m_label->set_max_width_chars(MostCharactersWide);
    m_label->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    m_label->set_xalign(0);
    m_label->set_valign(Gtk::ALIGN_END);
    m_label->set_no_show_all(true);
    m_overlay.add_overlay(*m_label);
    m_overlay.set_overlay_pass_through(*m_label, true);
}

void LinkTarget::pointAt(const std::string &uri)
{
    if (uri.empty()) {
        hide();
        return;
    }
    if (!m_label)
        makeLabel();
    m_label->set_text(textOf(uri));
    // A hidden label asks for no size.
    m_label->show();
    m_label->set_halign(pointerIsUnderTheLabel() ? Gtk::ALIGN_END : Gtk::ALIGN_START);
}

void LinkTarget::pointerMoved(double x, double y)
{
    m_pointerX = x;
    m_pointerY = y;
}

void LinkTarget::hide()
{
    if (m_label)
        m_label->hide();
}

bool LinkTarget::pointerIsUnderTheLabel() const
{
    // Measured at the bottom left corner, as the overlay places it there.
    const int pageWidth = m_overlay.get_allocated_width();
    const int pageHeight = m_overlay.get_allocated_height();
    int minimum = 0;
    int natural = 0;
    m_label->get_preferred_width(minimum, natural);
    const int width = std::min(natural, pageWidth);
    m_label->get_preferred_height_for_width(width, minimum, natural);
    return m_pointerX >= 0 && m_pointerX < width && m_pointerY >= pageHeight - natural &&
           m_pointerY < pageHeight;
}

} // namespace trelvane
