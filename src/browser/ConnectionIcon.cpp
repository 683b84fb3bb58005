// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConnectionIcon.h"

#include "forms/FormsStyle.h"

#include <gdkmm/pixbuf.h>
#include <gtkmm/stylecontext.h>

namespace trelvane {

namespace {

#include "icons/padlock.xpm"
#include "icons/warning.xpm"

constexpr const char *StyleClass = "trelvane-connection";

// The signs are 16 pixels high, taller than the text of a box of the stored height: the
// icon draws over the box's padding instead of making the box taller.
constexpr const char *Css = R"css(
.trelvane-connection image.left { margin-top: -2px; margin-bottom: -2px; }
)css";

// Each sign is decoded once and carries its name, which tells which one the box shows.
Glib::RefPtr<Gdk::Pixbuf> image(const std::string &sign)
{
    static Glib::RefPtr<Gdk::Pixbuf> padlockImage, warningImage;
    Glib::RefPtr<Gdk::Pixbuf> &image = sign == "padlock" ? padlockImage : warningImage;
    if (!image) {
        image = Gdk::Pixbuf::create_from_xpm_data(sign == "padlock" ? padlock : warning);
        gdk_pixbuf_set_option(image->gobj(), ConnectionIcon::SignOption, sign.c_str());
    }
    return image;
}

} // namespace

void ConnectionIcon::prepare(Gtk::Entry &entry)
{
    FormsStyle::addToScreen(Css);
    entry.get_style_context()->add_class(StyleClass);
}

const char *ConnectionIcon::styleSheet()
{
    return Css;
}

const char *ConnectionIcon::signName(ConnectionSecurity security)
{
    switch (security) {
    case ConnectionSecurity::None:
        break;
    case ConnectionSecurity::Secure:
        return "padlock";
    case ConnectionSecurity::NotEncrypted:
    case ConnectionSecurity::CertificateAccepted:
    case ConnectionSecurity::Unverified:
        return "warning";
    }
    return "";
}

const char *ConnectionIcon::toolTip(ConnectionSecurity security)
{
    switch (security) {
    case ConnectionSecurity::None:
        break;
    case ConnectionSecurity::Secure:
        return "Connessione sicura: il certificato del sito è attendibile.";
    case ConnectionSecurity::NotEncrypted:
        return "Connessione non sicura: non è cifrata, quindi ciò che viene inviato e ricevuto "
               "può essere letto o modificato lungo il percorso.";
    case ConnectionSecurity::CertificateAccepted:
        return "Connessione non sicura: il certificato del sito non è attendibile ed è stato "
               "accettato con «Procedi comunque».";
    case ConnectionSecurity::Unverified:
        return "Connessione non verificata: non è noto se il certificato del sito sia "
               "attendibile.";
    }
    return "";
}

void ConnectionIcon::show(Gtk::Entry &entry, ConnectionSecurity security)
{
    const std::string sign = signName(security);
    if (sign.empty()) {
        entry.unset_icon(Gtk::ENTRY_ICON_PRIMARY);
        gtk_entry_set_icon_tooltip_text(entry.gobj(), GTK_ENTRY_ICON_PRIMARY, nullptr);
        return;
    }
    entry.set_icon_from_gicon(image(sign), Gtk::ENTRY_ICON_PRIMARY);
    // Plain text, as every tooltip of ours.
    entry.set_icon_tooltip_text(toolTip(security), Gtk::ENTRY_ICON_PRIMARY);
}

} // namespace trelvane
