#include "ConnectionIcon.h"

#include "forms/FormsStyle.h"

#include <gtkmm/stylecontext.h>

namespace trelvane {

namespace {

constexpr const char *StyleClass = "trelvane-connection";

// The theme's icons are 16 pixels high, taller than the text of a box of the stored height: the
// icon draws over the box's padding instead of making the box taller.
constexpr const char *Css = R"css(
.trelvane-connection image.left { margin-top: -2px; margin-bottom: -2px; }
)css";

void style(Gtk::Entry &entry)
{
    static bool installed = false;
    if (!installed)
        installed = FormsStyle::addToScreen(Css);
    entry.get_style_context()->add_class(StyleClass);
}

} // namespace

const char *ConnectionIcon::iconName(ConnectionSecurity security)
{
    switch (security) {
    case ConnectionSecurity::None:
        break;
    case ConnectionSecurity::Secure:
        return "channel-secure-symbolic";
    case ConnectionSecurity::NotEncrypted:
    case ConnectionSecurity::CertificateAccepted:
    case ConnectionSecurity::Unverified:
        return "dialog-warning-symbolic";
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
    const std::string icon = iconName(security);
    if (icon.empty()) {
        entry.unset_icon(Gtk::ENTRY_ICON_PRIMARY);
        gtk_entry_set_icon_tooltip_text(entry.gobj(), GTK_ENTRY_ICON_PRIMARY, nullptr);
        return;
    }
    style(entry);
    entry.set_icon_from_icon_name(icon, Gtk::ENTRY_ICON_PRIMARY);
    // Plain text, as every tooltip of ours.
    entry.set_icon_tooltip_text(toolTip(security), Gtk::ENTRY_ICON_PRIMARY);
}

} // namespace trelvane
