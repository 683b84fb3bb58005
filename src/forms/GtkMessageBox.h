// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure/MessageBox.h"

#include <gtkmm/window.h>

#include <string>

namespace trelvane {

// The forms runtime's message box: modal, an OK button alone, no icon, titled with the
// application's title, the text shown as plain text. It opens over the application's modal
// window when one is open (the owner may be blocked behind it), else over its active window,
// else over the owner.
class GtkMessageBox : public MessageBox {
public:
    explicit GtkMessageBox(std::string applicationTitle, Gtk::Window *owner = nullptr);
    ~GtkMessageBox() override;
    GtkMessageBox(const GtkMessageBox &) = delete;
    GtkMessageBox &operator=(const GtkMessageBox &) = delete;

    // The owner may go away before the box: it is then forgotten.
    void setOwner(Gtk::Window *owner);
    void show(const std::string &text) override;

    static constexpr const char *WidgetName = "messageBox";

private:
    Gtk::Window *parentWindow() const;

    std::string m_title;
    GtkWindow *m_owner = nullptr;
};

} // namespace trelvane
