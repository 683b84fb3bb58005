// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "GtkMessageBox.h"

#include "DialogFrame.h"
#include "FocusReturn.h"
#include "PlainText.h"
#include "WindowState.h"
#include "system/DisplayText.h"

#include <glib.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

#include <memory>

namespace trelvane {

GtkMessageBox::GtkMessageBox(std::string applicationTitle, Gtk::Window *owner)
    : m_title(std::move(applicationTitle))
{
    setOwner(owner);
}

GtkMessageBox::~GtkMessageBox()
{
    setOwner(nullptr);
}

void GtkMessageBox::setOwner(Gtk::Window *owner)
{
    if (m_owner)
        g_object_remove_weak_pointer(G_OBJECT(m_owner), reinterpret_cast<gpointer *>(&m_owner));
    m_owner = owner ? owner->gobj() : nullptr;
    if (m_owner)
        g_object_add_weak_pointer(G_OBJECT(m_owner), reinterpret_cast<gpointer *>(&m_owner));
}

Gtk::Window *GtkMessageBox::parentWindow() const
{
    Gtk::Window *active = nullptr;
    Gtk::Window *modal = nullptr;
    for (Gtk::Window *window : Gtk::Window::list_toplevels()) {
        if (!window->get_visible() || window->get_type_hint() == Gdk::WINDOW_TYPE_HINT_TOOLTIP)
            continue;
        if (window->get_modal())
            modal = window;
        if (window->is_active() && !active)
            active = window;
    }
    if (modal)
        return modal;
    if (active)
        return active;
    if (m_owner)
        return Glib::wrap(m_owner);
    return nullptr;
}

void GtkMessageBox::show(const std::string &text)
{
    Gtk::Window *parent = parentWindow();
    // A text may quote what came from outside: a line of megabytes would make the box wider than
    // the screen and take seconds to lay out.
    const std::string shown =
        PlainText::wrappable(DisplayText::shown(text, DisplayText::Lines::Kept));
    std::unique_ptr<Gtk::MessageDialog> box;
    if (parent)
        box = std::make_unique<Gtk::MessageDialog>(*parent, shown, false, Gtk::MESSAGE_OTHER,
                                                   Gtk::BUTTONS_OK, true);
    else
        box = std::make_unique<Gtk::MessageDialog>(shown, false, Gtk::MESSAGE_OTHER,
                                                   Gtk::BUTTONS_OK, true);
    // A word wider than the box is broken where it reaches the edge.
    for (Gtk::Widget *child : box->get_message_area()->get_children()) {
        if (auto *label = dynamic_cast<Gtk::Label *>(child))
            label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    }
    box->set_name(WidgetName);
    box->set_title(DisplayText::shown(m_title));
    DialogFrame::fitTitle(*box);
    // GTK centres the frame, which a window manager makes taller than the client area.
    if (parent && parent->get_realized())
        WindowState::centreOver(*box, *parent);
    else
        box->set_position(Gtk::WIN_POS_CENTER);
    FocusReturn::attach(*box, parent);
    // Closed by the key or the click that answers it, whose time the window it returns to gets.
    box->signal_response().connect([&box](int) { box->hide(); });
    box->run();
}

} // namespace trelvane
