// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAbout.h"

#include "failure/FailureModes.h"
#include "failure/MessageBox.h"
#include "forms/AccessKey.h"
#include "forms/AppInfo.h"
#include "forms/WindowState.h"

#include <string>

namespace {
#include "about.xpm"
}

namespace trelvane {

const std::string frmAbout::UnavailableText =
    "Informazioni di sistema non disponibili in questo momento";
const std::string frmAbout::Caption = "Informazioni su Trelvane";

namespace {

// End points are in twips and converted when drawn; grey runs from 0 for black to 255 for white,
// and width is the line's thickness in pixels.
struct Line {
    float x1, y1, x2, y2;
    double grey;
    int width;
};

// Line1: a grey line with a white one a pixel lower, an etched separator. A line ends just
// before its end point, as the forms runtime draws it.
const Line Line1[] = {
    {240, 2445, 5450, 2445, 255, 2},
    {225, 2430, 5450, 2430, 128, 1},
};

} // namespace

// The launcher's callback keeps a reference to messages, and app, reporter and the launcher's
// three services are held by reference too, so all of them must outlive the window.
frmAbout::frmAbout(const AppInfo &app, RegistryApi &registry, FileTest &files,
                   ProgramStarter &starter, MessageBox &messages, FailureReporter &reporter,
                   Gtk::Window *owner)
    : FormDialog(Caption, 5655, 3630, Border::FixedDialog)
    , m_app(app)
    , m_reporter(reporter)
    , m_launcher(registry, files, starter, [&messages] { messages.show(UnavailableText); })
    , m_tag(Caption)
    , picIcon(Gdk::Pixbuf::create_from_xpm_data(about), Gdk::RGBA("rgb(192,192,192)"))
    , cmdOK("OK")
    , cmdSysInfo(AccessKey::toMnemonic("&System Info..."), true)
    , lblDescription("Descrizione applicazione")
    , lblTitle("Titolo applicazione")
    , lblVersion("Versione")
    , lblDisclaimer("Avviso: ...")
{
    set_name("frmAbout");
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    WindowState::setSkipTaskbar(*this, true);
    if (owner)
        set_transient_for(*owner);

    picIcon.set_name("picIcon");
    client().place(picIcon, {240, 240, 540, 540});

    cmdOK.set_name("cmdOK");
    client().place(cmdOK, {4245, 2625, 1260, 345});
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);

    cmdSysInfo.set_name("cmdSysInfo");
    client().place(cmdSysInfo, {4260, 3075, 1245, 345});

    // The labels take no focus; their access keys move on to OK, the first control in tab order.
    const struct {
        // A reference, so the loop below changes the window's own label members and not copies.
        AccessKeyLabel &label;
        const char *name;
        TwipsRect place;
        bool black;
    } labels[] = {
        {lblDescription, "lblDescription", {1050, 1125, 3885, 1170}, true},
        {lblTitle, "lblTitle", {1050, 240, 3885, 480}, true},
        {lblVersion, "lblVersion", {1050, 780, 3885, 225}, false},
        {lblDisclaimer, "lblDisclaimer", {255, 2625, 3870, 825}, true},
    };
    for (const auto &entry : labels) {
        entry.label.set_name(entry.name);
        entry.label.setBuddy(cmdOK);
        if (entry.black)
            entry.label.setTextColour(0, 0, 0);
        client().place(entry.label, entry.place);
    }

    setTabOrder({&cmdOK, &cmdSysInfo, &picIcon});
    // Connected with after set to false, so the separator is painted before the client area's
    // default handler draws the child controls; drawLine1 returns false to let that handler run.
    client().signal_draw().connect(sigc::mem_fun(*this, &frmAbout::drawLine1), false);
    show_all_children();
    cmdOK.grab_focus();

    cmdOK.signal_clicked().connect(
        [this] { atHandlerEdge(m_reporter, [this] { cmdOK_Click(); }); });
    cmdSysInfo.signal_clicked().connect(
        [this] { atHandlerEdge(m_reporter, [this] { cmdSysInfo_Click(); }); });
}

bool frmAbout::Load()
{
    beginLoad();
    cmdOK.grab_focus();
    // Form_Load runs behind the handler edge, which yields false on failure; the window is then
    // unloaded and the caller must drop it instead of showing it.
    if (!atHandlerEdge(m_reporter, [this] { Form_Load(); })) {
        Unload();
        return false;
    }
    return true;
}

// The position is set before the base class shows the window; an owner that is missing or not yet
// realized leaves it alone.
void frmAbout::on_show()
{
    // Centred over the owner at the moment it is shown, as a person sees the two.
    if (Gtk::Window *owner = get_transient_for(); owner && owner->get_realized())
        WindowState::centreOver(*this, *owner);
    WindowState::setSkipTaskbar(*this, true);
    FormDialog::on_show();
}

bool frmAbout::drawLine1(const Cairo::RefPtr<Cairo::Context> &cr)
{
    for (const Line &line : Line1) {
        // At 15 twips to the pixel, the grey entry covers row 162 from column 15 up to but not
        // including 363, and the white one rows 163 and 164 from column 16.
        const int x1 = twipsToPixels(line.x1);
        const int x2 = twipsToPixels(line.x2);
        const int y = twipsToPixels(line.y1);
        // Cairo takes colour parts from 0 to 1, so 128 becomes about 0.5.
        cr->set_source_rgb(line.grey / 255.0, line.grey / 255.0, line.grey / 255.0);
        cr->rectangle(x1, y, x2 - x1, line.width);
        cr->fill();
    }
    return false;
}

// Replaces the placeholder texts set in the constructor; with Major 1, Minor 2 and Revision 3 the
// version label reads "Versione 1.2.3".
void frmAbout::Form_Load()
{
    lblVersion.setCaption("Versione " + std::to_string(m_app.Major) + "." +
                          std::to_string(m_app.Minor) + "." + std::to_string(m_app.Revision));
    lblTitle.setCaption(m_app.Title);
}

void frmAbout::cmdOK_Click()
{
    Unload();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    // Throws nothing: the launcher turns a failure into the UnavailableText message through the
    // callback given in the constructor.
    m_launcher.StartSysInfo();
}

std::int16_t frmAbout::GetKeyValue(std::int32_t KeyRoot, const std::string &KeyName,
                                   const std::string &SubKeyRef, std::string &KeyVal)
{
    // True becomes -1, all 16 bits set, so callers should compare with 0 and not with 1;
    // exceptions from the launcher pass through.
    return m_launcher.GetKeyValue(KeyRoot, KeyName, SubKeyRef, KeyVal) ? -1 : 0;
}

} // namespace trelvane
