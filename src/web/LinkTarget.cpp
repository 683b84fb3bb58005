#include "LinkTarget.h"

#include "forms/FormsStyle.h"
#include "forms/PlainText.h"
#include "forms/ReadableAddress.h"

#include <glib.h>

#include <algorithm>
#include <vector>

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

bool mayMisleadTheReader(gunichar c)
{
    switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

std::string utf8Of(const std::vector<gunichar> &characters, std::size_t begin, std::size_t end)
{
    std::string text;
    for (std::size_t i = begin; i < end; ++i) {
        char bytes[6];
        text.append(bytes, std::size_t(g_unichar_to_utf8(characters[i], bytes)));
    }
    return text;
}

} // namespace

LinkTarget::LinkTarget()
{
    m_overlay.set_name("linkTargetOverlay");
}

std::string LinkTarget::textOf(const std::string &uri)
{
    const Glib::ustring readable = PlainText::validUtf8(ReadableAddress::of(uri));
    std::vector<gunichar> shown;
    shown.reserve(readable.size());
    for (const gunichar c : readable) {
        if (!mayMisleadTheReader(c))
            shown.push_back(c);
    }
    const std::size_t longest = std::size_t(LongestText);
    if (shown.size() <= longest)
        return utf8Of(shown, 0, shown.size());
    // Pango lays out a label's whole text before it shortens it to its width, and a data:
    // address can be megabytes long. The start names the site and the end the document: the
    // middle goes.
    const std::size_t head = (longest - 1) / 2;
    const std::size_t tail = longest - 1 - head;
    return utf8Of(shown, 0, head) + "\u2026" + utf8Of(shown, shown.size() - tail, shown.size());
}

void LinkTarget::makeLabel()
{
    static bool styled = false;
    if (!styled)
        styled = FormsStyle::addToScreen(Css);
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
