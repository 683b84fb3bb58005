// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ConnectionSecurity.h"

#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include <string>

namespace trelvane {

class PageSearch;

// The web browser control as the browser window sees it. Texts are UTF-8. Operations that
// cannot be carried out throw Failure.
class WebBrowserControl {
public:
    virtual ~WebBrowserControl() = default;

    // The widget that shows the page; the browser window places it.
    virtual Gtk::Widget &widget() = 0;
    // Gives the keyboard to the page.
    virtual void focusPage() { widget().grab_focus(); }
    // A key that the page left unused came back to the window after the keyboard had left the
    // page: the control takes it all the same.
    virtual void keyBackFromThePage(GdkEventKey &) {}

    virtual void Navigate(const std::string &address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void GoSearch() = 0;
    virtual void Stop() = 0;
    virtual bool Busy() const = 0;
    virtual std::string LocationName() const = 0;
    virtual std::string LocationURL() const = 0;
    // How safe the connection of the page shown is.
    virtual ConnectionSecurity connectionSecurity() const { return ConnectionSecurity::None; }
    // The window that shows the page has closed: the page ends, and nothing more is asked.
    virtual void close() {}

    // What a desktop browser offers besides: on keys, never on the window's controls.
    virtual void RefreshBypassingCache() { Refresh(); }
    virtual void zoomIn() {}
    virtual void zoomOut() {}
    virtual void zoomReset() {}
    virtual void print() {}
    // Finding text in the page; null when the control cannot.
    virtual PageSearch *search() { return nullptr; }

    // A load has ended, successfully or not, or what the control shows got a new name.
    sigc::signal<void()> &signal_DownloadComplete() { return m_downloadComplete; }
    // A top-level navigation has completed; the argument is the address now shown.
    sigc::signal<void(const std::string &)> &signal_NavigateComplete()
    {
        return m_navigateComplete;
    }
    // connectionSecurity() has changed.
    sigc::signal<void()> &signal_connectionSecurityChanged() { return m_connectionSecurityChanged; }

protected:
    sigc::signal<void()> m_downloadComplete;
    sigc::signal<void(const std::string &)> m_navigateComplete;
    sigc::signal<void()> m_connectionSecurityChanged;
};

} // namespace trelvane
