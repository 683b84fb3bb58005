// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialogs that pages' questions open, found among the toplevel windows by the name the
// classes give them, and answered from code as the user would.

#include "WaitUntil.h"

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/container.h>
#include <gtkmm/dialog.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <gtk/gtk.h>

#include <chrono>
#include <string>
#include <vector>

namespace trelvane::test {

// The shown toplevel window with that widget name, or null.
inline Gtk::Window *shownWindow(const std::string &name)
{
    for (Gtk::Window *window : Gtk::Window::list_toplevels()) {
        if (window->get_name() == name && window->get_visible())
            return window;
    }
    return nullptr;
}

inline Gtk::Dialog *waitForDialog(const std::string &name,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    Gtk::Window *found = nullptr;
    waitUntil([&] { return (found = shownWindow(name)) != nullptr; }, timeout);
    return dynamic_cast<Gtk::Dialog *>(found);
}

inline void collect(Gtk::Widget &root, std::vector<Gtk::Widget *> &widgets)
{
    widgets.push_back(&root);
    if (auto *container = dynamic_cast<Gtk::Container *>(&root)) {
        for (Gtk::Widget *child : container->get_children())
            collect(*child, widgets);
    }
}

// The texts of the visible labels, push buttons' labels excepted, in the order of the widget tree.
inline std::vector<std::string> shownTexts(Gtk::Window &window)
{
    std::vector<Gtk::Widget *> widgets;
    collect(window, widgets);
    std::vector<std::string> texts;
    for (Gtk::Widget *widget : widgets) {
        auto *label = dynamic_cast<Gtk::Label *>(widget);
        if (!label || !label->is_visible() || label->get_text().empty())
            continue;
        auto *button = dynamic_cast<Gtk::Button *>(label->get_parent());
        if (button && !dynamic_cast<Gtk::CheckButton *>(button))
            continue;
        if (label->get_use_markup())
            texts.push_back("(markup) " + label->get_text());
        else
            texts.push_back(label->get_text());
    }
    return texts;
}

// The labels of the visible buttons of the dialog's action area, in order.
inline std::vector<std::string> shownButtons(Gtk::Dialog &dialog)
{
    std::vector<std::string> labels;
    for (Gtk::Widget *child : dialog.get_action_area()->get_children()) {
        auto *button = dynamic_cast<Gtk::Button *>(child);
        if (button && button->is_visible())
            labels.push_back(button->get_label());
    }
    return labels;
}

inline Gtk::Button *buttonLabelled(Gtk::Dialog &dialog, const std::string &label)
{
    for (Gtk::Widget *child : dialog.get_action_area()->get_children()) {
        auto *button = dynamic_cast<Gtk::Button *>(child);
        if (button && button->is_visible() && button->get_label() == label)
            return button;
    }
    return nullptr;
}

// Clicks the button; false when the dialog has none with that label.
inline bool press(Gtk::Dialog &dialog, const std::string &label)
{
    Gtk::Button *button = buttonLabelled(dialog, label);
    if (!button)
        return false;
    button->clicked();
    return true;
}

// As the window manager's close button does: a delete event to the window.
inline void closeWindow(Gtk::Window &window)
{
    gtk_window_close(window.gobj());
}

} // namespace trelvane::test
