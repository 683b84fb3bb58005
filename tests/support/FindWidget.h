// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Controls found by their name (Gtk::Widget::set_name), as the windows name them.
//
//     auto &text = named<Gtk::Label>(window, "lblTipText");

#include <gtkmm/container.h>
#include <gtkmm/widget.h>

#include <stdexcept>
#include <string>

namespace trelvane::test {

// The root or the first widget below it with that name; null when there is none.
inline Gtk::Widget *findWidget(Gtk::Widget &root, const std::string &name)
{
    if (root.get_name() == name)
        return &root;
    if (auto *container = dynamic_cast<Gtk::Container *>(&root)) {
        for (Gtk::Widget *child : container->get_children()) {
            if (Gtk::Widget *found = findWidget(*child, name))
                return found;
        }
    }
    return nullptr;
}

// The widget with that name, of that type; throws when there is none.
template <typename T> T &named(Gtk::Widget &root, const std::string &name)
{
    auto *found = dynamic_cast<T *>(findWidget(root, name));
    if (!found)
        throw std::runtime_error("no control named " + name);
    return *found;
}

} // namespace trelvane::test
