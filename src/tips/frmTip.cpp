// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTip.h"

#include "TipsFileReader.h"
#include "failure/Failure.h"
#include "failure/FailureModes.h"
#include "forms/AccessKey.h"
#include "forms/AppInfo.h"
#include "forms/WindowState.h"
#include "system/Conversion.h"
#include "system/DisplayText.h"
#include "system/RandomNumbers.h"
#include "system/SettingsStore.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {
#include "lightbulb.xpm"
}

namespace trelvane {

// Shows a random tip from a text file and keeps the start-up setting in step with a check box.
// Load resets the controls and runs Form_Load, which reads the setting, ticks the box, finds the
// file and hands it to LoadTips; when that returns 0, the missing-file text takes the tip's place.
// LoadTips and the next button both pick through ShowRandomTip, which sets CurrentTipIndex for
// DisplayCurrentTip. The settings, random numbers, reporter and application data are held by
// reference, so they must outlive the window.
const std::string frmTip::TipsFileName = "SUGGERIM.TXT";

namespace {

const std::string Section = "Options";
const std::string Key = "Show Tips at Startup";

bool equalIgnoringAsciiCase(const std::string &a, const std::string &b)
{
    // Must come first: the loop reads b[i] for each index of a, so b may not be shorter.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z without the locale: 'G' becomes 'g', while the bytes of accented letters
        // must match as they are.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

frmTip::frmTip(const AppInfo &app, SettingsStore &settings, RandomNumbers &random,
               FailureReporter &reporter)
    : FormDialog("Suggerimento del giorno", 5415, 3285, Border::Sizeable)
    , m_app(app)
    , m_settings(settings)
    , m_random(random)
    , m_reporter(reporter)
    , chkLoadTipsAtStartup(AccessKey::toMnemonic("&Mostra i suggerimenti all'avvio"), true)
    , cmdNextTip(AccessKey::toMnemonic("&Successivo"), true)
    , Picture1(Gdk::Pixbuf::create_from_xpm_data(lightbulb), Gdk::RGBA("rgb(255,255,255)"))
    , Label1("Non tutti sanno che...")
    , cmdOK("OK")
{
    set_name("frmTip");
    WindowState::placeClientArea(*this, {2370, 2400, 5415, 3285});
    WindowState::setSkipTaskbar(*this, false);

    chkLoadTipsAtStartup.set_name("chkLoadTipsAtStartup");
    chkLoadTipsAtStartup.set_active(false);
    client().place(chkLoadTipsAtStartup, {120, 2940, 2535, 315});

    cmdNextTip.set_name("cmdNextTip");
    client().place(cmdNextTip, {4080, 600, 1215, 375});

    Picture1.set_name("Picture1");
    client().place(Picture1, {120, 120, 3735, 2715});

    // A label's access key moves on to the next control that takes the focus: OK.
    Label1.set_name("Label1");
    Label1.setBuddy(cmdOK);
    // Both labels are placed in the picture's own area, so their positions count from its corner:
    // the tip text ends at 180 + 3255 = 3435, within the picture's width of 3735.
    Picture1.client().place(Label1, {540, 180, 2655, 255});

    lblTipText.set_name("lblTipText");
    lblTipText.setBuddy(cmdOK);
    Picture1.client().place(lblTipText, {180, 840, 3255, 1635});

    cmdOK.set_name("cmdOK");
    client().place(cmdOK, {4080, 120, 1215, 375});
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);

    setTabOrder({&cmdOK, &Picture1, &cmdNextTip, &chkLoadTipsAtStartup});
    show_all_children();
    cmdOK.grab_focus();

    // Connected after the controls have their first state, so building the window stores no
    // setting. The connection is kept because Load has to block it: resetting the box would
    // otherwise save "0" over the user's choice.
    m_checkToggled = chkLoadTipsAtStartup.signal_toggled().connect(
        [this] { atHandlerEdge(m_reporter, [this] { chkLoadTipsAtStartup_Click(); }); });
    cmdNextTip.signal_clicked().connect(
        [this] { atHandlerEdge(m_reporter, [this] { cmdNextTip_Click(); }); });
    cmdOK.signal_clicked().connect(
        [this] { atHandlerEdge(m_reporter, [this] { cmdOK_Click(); }); });
}

bool frmTip::Load()
{
    beginLoad();
    // A window loaded again starts from its stored controls; going back to them runs no handler.
    m_checkToggled.block();
    chkLoadTipsAtStartup.set_active(false);
    m_checkToggled.unblock();
    // Without this the last tip would stay on view when the file turns out to hold none.
    lblTipText.setCaption("");
    cmdOK.grab_focus();
    // A failed load leaves the window unloaded: it is not shown half made.
    if (!atHandlerEdge(m_reporter, [this] { Form_Load(); })) {
        Unload();
        return false;
    }
    // Form_Load can also unload without failing, when the setting is 0, so its success alone does
    // not mean that the window may be shown.
    return !unloaded();
}

std::string frmTip::missingFileText()
{
    return "Impossibile trovare il file " + TipsFileName + "\r\n" + "\r\n" +
           "Creare un file di testo denominato " + TipsFileName +
           " utilizzando il Blocco note e inserendo un suggerimento per ogni riga. " +
           "Inserire il file nella stessa directory dell'applicazione. ";
}

std::string frmTip::tipsFilePath(const std::string &directory)
{
    namespace fs = std::filesystem;
    const fs::path exact = fs::path(directory) / TipsFileName;
    std::error_code error;
    if (fs::exists(exact, error))
        return exact.string();
    // Runs only when the exact name is missing. An error while opening or reading the directory
    // ends the loop instead of throwing, and the exact path is returned; LoadTips then finds no
    // file there and returns 0.
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (equalIgnoringAsciiCase(entry->path().filename().string(), TipsFileName) &&
            entry->is_regular_file(error))
            return entry->path().string();
    }
    return exact.string();
}

// A value that is no number: the window shows as for the default, whose check box then stores a
// good value, and the user hears once what was wrong and where.
std::string frmTip::badSettingText(const std::string &location, const std::string &stored)
{
    constexpr std::size_t QuotedChars = 40;
    return "Nelle impostazioni «" + location + "» il valore «" +
           DisplayText::shown(stored, DisplayText::Lines::Joined, QuotedChars) + "» di «" + Key +
           "» nella sezione «" + Section +
           "» non è un numero: deve essere 1 per mostrare i suggerimenti all'avvio, 0 per "
           "non mostrarli. Si usa 1.";
}

void frmTip::Form_Load()
{
    const std::string stored = m_settings.GetSetting(m_app.EXEName, Section, Key, "1");
    std::int32_t showTips = 1;
    try {
        // When toLong throws, nothing is assigned: showTips keeps its 1 and the load goes on.
        showTips = toLong(stored);
    } catch (const Failure &) {
        m_reporter.reportDescription(badSettingText(m_settings.location(m_app.EXEName), stored));
    }
    if (showTips == 0) {
        Unload();
        return;
    }
    // Load has just cleared the box, so this is a change and runs chkLoadTipsAtStartup_Click,
    // which stores "1". A stored "5" or an unreadable value is thus replaced by "1" as the window
    // loads.
    chkLoadTipsAtStartup.set_active(true);
    m_random.Randomize();
    if (LoadTips(tipsFilePath(m_app.Path)))
        return;
    lblTipText.setCaption(missingFileText());
}

void frmTip::chkLoadTipsAtStartup_Click()
{
    const std::int16_t value = chkLoadTipsAtStartup.get_active() ? 1 : 0;
    m_settings.SaveSetting(m_app.EXEName, Section, Key, std::to_string(value));
}

void frmTip::cmdNextTip_Click()
{
    ShowRandomTip();
}

void frmTip::cmdOK_Click()
{
    Unload();
}

std::int16_t frmTip::LoadTips(const std::string &sFile)
{
    if (sFile.empty())
        return 0;
    // The file search finds ordinary files only: no directory, no hidden file.
    namespace fs = std::filesystem;
    const fs::path path(sFile);
    std::error_code error;
    if (!fs::is_regular_file(path, error) || path.filename().string().starts_with('.'))
        return 0;
    // A Failure from the reader is not caught here: it passes through Form_Load to Load, which
    // unloads the window.
    TipsFileReader::appendTips(sFile, TipList);
    ShowRandomTip();
    // Means that the file was found and read, even when it holds no tips.
    return -1;
}

void frmTip::ShowRandomTip()
{
    const float r = m_random.Rnd();
    const auto n = double(TipList.count());
    // Gives an index counted from 1: with 10 tips, 0.0 gives 1, 0.5 gives 6 and 0.99 gives 10. An
    // empty list gives 1 as well, which DisplayCurrentTip must not look up.
    CurrentTipIndex = std::int32_t(std::floor(double(r) * n + 1.0));
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    if (TipList.count() <= 0)
        return;
    lblTipText.setCaption(TipList.item(CurrentTipIndex));
}

} // namespace trelvane
