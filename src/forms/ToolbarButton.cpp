// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolbarButton.h"

#include <utility>

namespace trelvane {

ToolbarButton::ToolbarButton(std::string key, const std::string &toolTip,
                             const Glib::RefPtr<Gdk::Pixbuf> &image)
    : m_key(std::move(key))
    , m_image(image)
{
    set_icon_widget(m_image);
    // The label is never drawn (the toolbar shows images only); it names the button for
    // assistive technologies.
    set_label(toolTip);
    set_use_underline(false);
    set_tooltip_text(toolTip);
    m_image.show();
}

} // namespace trelvane
