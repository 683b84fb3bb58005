// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClientArea.h"

#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <vector>

namespace trelvane {

// A window of the forms runtime: a client area in which controls sit at places in twips, with its
// tab order (ClientArea), a default button (Enter presses it, unless the focus is on another
// button, which Enter then presses), a cancel button (Esc presses it, as a click does, so that its
// handler runs), and no minimise or maximise button.
class FormDialog : public Gtk::Window {
public:
    enum class Border { Sizeable, FixedDialog };

    FormDialog(const std::string &caption, float clientWidthTwips, float clientHeightTwips,
               Border border);

    ClientArea &client() { return m_client; }

    // Closes the window; a window unloaded during its load event is never shown.
    void Unload();
    bool unloaded() const { return m_unloaded; }

protected:
    // Called by a load: the window is loaded again until it unloads itself.
    void beginLoad() { m_unloaded = false; }
    void setDefaultButton(Gtk::Button &button);
    void setCancelButton(Gtk::Button &button);
    // The controls that take the focus, in tab order, as ClientArea goes through them.
    void setTabOrder(std::vector<Gtk::Widget *> controls);

    bool on_key_press_event(GdkEventKey *event) override;
    bool on_delete_event(GdkEventAny *event) override;
    void on_realize() override;
    void on_show() override;

private:
    Border m_border;
    ClientArea m_client;
    Gtk::Button *m_default = nullptr;
    Gtk::Button *m_cancel = nullptr;
    bool m_unloaded = false;
};

} // namespace trelvane
