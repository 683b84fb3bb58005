// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusReturn.h"

#include <gtkmm/window.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace trelvane {

namespace {

constexpr const char *OwnerKey = "trelvane-focus-return-owner";

// The window that gets the keyboard back, held weakly: it may be destroyed first.
class Owner {
public:
    explicit Owner(GtkWindow *window)
        : m_window(window)
    {
        if (m_window)
            g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer *>(&m_window));
    }
    ~Owner()
    {
        if (m_window)
            g_object_remove_weak_pointer(G_OBJECT(m_window),
                                         reinterpret_cast<gpointer *>(&m_window));
    }
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;

    GtkWindow *window() const { return m_window; }

private:
    GtkWindow *m_window;
};

void deleteOwner(gpointer owner)
{
    delete static_cast<Owner *>(owner);
}

// Runs when the window hides, a window destroyed while it shows included. It still counts as
// active: the window manager's word that it lost the keyboard comes later.
void onHide(GtkWidget *widget, gpointer)
{
    const auto *owner = static_cast<const Owner *>(g_object_get_data(G_OBJECT(widget), OwnerKey));
    if (!owner || !owner->window() || !gtk_window_is_active(GTK_WINDOW(widget)))
        return;
    FocusReturn::giveKeyboardTo(*Glib::wrap(owner->window()));
}

constexpr const char *DialogsOwnerKey = "trelvane-focus-return-dialogs";

// Every window's hide: a window of GTK's own over an owner of dialogs.
gboolean onAnyHide(GSignalInvocationHint *, guint, const GValue *params, gpointer)
{
    GObject *object = G_OBJECT(g_value_get_object(&params[0]));
    if (!GTK_IS_WINDOW(object) || g_object_get_data(object, OwnerKey))
        return TRUE;
    GtkWindow *window = GTK_WINDOW(object);
    GtkWindow *owner = gtk_window_get_transient_for(window);
    if (owner && g_object_get_data(G_OBJECT(owner), DialogsOwnerKey) &&
        gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_window_is_active(window))
        FocusReturn::giveKeyboardTo(*Glib::wrap(owner));
    return TRUE;
}

// Only a window manager hands the keyboard from window to window. Without one it follows the
// pointer, and a window that took it would keep it from every other.
bool windowManagerRuns(Gtk::Window &window)
{
#ifdef GDK_WINDOWING_X11
    GdkScreen *screen = gtk_widget_get_screen(GTK_WIDGET(window.gobj()));
    if (GDK_IS_X11_SCREEN(screen))
        return gdk_x11_screen_supports_net_wm_hint(
            screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
#endif
    return true;
}

} // namespace

void FocusReturn::attach(Gtk::Window &window, Gtk::Window *owner)
{
    GObject *object = G_OBJECT(window.gobj());
    if (!g_object_get_data(object, OwnerKey))
        g_signal_connect(object, "hide", G_CALLBACK(onHide), nullptr);
    // Replacing the data deletes the owner named before.
    g_object_set_data_full(object, OwnerKey, new Owner(owner ? owner->gobj() : nullptr),
                           deleteOwner);
}

void FocusReturn::handBackFromDialogsOver(Gtk::Window &owner)
{
    // One hook for the whole program, for as long as it runs.
    static const gulong hook = g_signal_add_emission_hook(g_signal_lookup("hide", GTK_TYPE_WIDGET),
                                                          0, onAnyHide, nullptr, nullptr);
    static_cast<void>(hook);
    g_object_set_data(G_OBJECT(owner.gobj()), DialogsOwnerKey, GINT_TO_POINTER(1));
}

void FocusReturn::giveKeyboardTo(Gtk::Window &window)
{
    if (!window.get_visible())
        return;
    if (!window.get_focus())
        window.child_focus(Gtk::DIR_TAB_FORWARD);
    if (!windowManagerRuns(window))
        return;
    // Without an event (0), GTK takes the time of the last one the program has seen.
    window.present(gtk_get_current_event_time());
}

} // namespace trelvane
