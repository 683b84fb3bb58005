// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutWindow.h"
#include "KeyInput.h"

#include "forms/PictureBox.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

using namespace trelvane;
using namespace trelvane::test;

namespace {

// The message expected whenever neither place leads to a program that starts.
const std::string Unavailable = "Informazioni di sistema non disponibili in questo momento";

// Checks the window first as built, before Load has written the version and title, and then its
// measures once shown.
TEST(frmAbout, StoredWindow)
{
    AboutWindow w;
    w.make();
    EXPECT_EQ(w.form->get_title(), "Informazioni su Trelvane");
    EXPECT_EQ(w.form->tag(), "Informazioni su Trelvane");
    EXPECT_FALSE(w.form->get_resizable());
    EXPECT_EQ(w.label("lblTitle"), "Titolo applicazione");
    EXPECT_EQ(w.label("lblVersion"), "Versione");
    EXPECT_EQ(w.label("lblDescription"), "Descrizione applicazione");
    EXPECT_EQ(w.label("lblDisclaimer"), "Avviso: ...");
    // The underscore marks S as the access key, which Alt+S relies on.
    EXPECT_EQ(w.button("cmdSysInfo").get_label(), "_System Info...");
    EXPECT_EQ(w.button("cmdOK").get_label(), "OK");
    EXPECT_EQ(w.form->get_default_widget(), &w.button("cmdOK"));
    // Belongs to the form made above. Opening the window below makes a new form, so this reference
    // must not be used after that.
    auto &icon = named<PictureBox>(*w.form, "picIcon");
    EXPECT_EQ(icon.background(), Gdk::RGBA("rgb(192,192,192)"));
    EXPECT_EQ(icon.picture()->get_width(), 32);

    ASSERT_TRUE(w.open());
    EXPECT_EQ(w.form->get_allocated_width(), 377);
    EXPECT_EQ(w.form->get_allocated_height(), 242);
    struct Place {
        const char *name;
        PixelRect rect;
    };
    const Place places[] = {
        {"picIcon", {16, 16, 36, 36}},         {"cmdOK", {283, 175, 84, 23}},
        {"cmdSysInfo", {284, 205, 83, 23}},    {"lblDescription", {70, 75, 259, 78}},
        {"lblTitle", {70, 16, 259, 32}},       {"lblVersion", {70, 52, 259, 15}},
        {"lblDisclaimer", {17, 175, 258, 55}},
    };
    // Places are in pixels relative to the form, and the controls have them only once the window
    // is shown and laid out.
    for (const Place &place : places)
        EXPECT_TRUE(liesAt(named<Gtk::Widget>(*w.form, place.name), *w.form, place.rect));
    Gdk::WMDecoration decorations{};
    ASSERT_TRUE(w.form->get_window()->get_decorations(decorations));
    // DECOR_ALL must be absent too: with it set, GDK takes the other bits as decorations to leave
    // out, and their absence would mean the opposite.
    EXPECT_FALSE(decorations &
                 (Gdk::DECOR_MINIMIZE | Gdk::DECOR_MAXIMIZE | Gdk::DECOR_ALL | Gdk::DECOR_RESIZEH));
}

TEST(frmAbout, HasNoTaskbarButton)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    // The property is read from the X server, so the window has to be shown first.
    EXPECT_TRUE(hasAtom(*w.form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST(frmAbout, EveryCaptionShowsWhole)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    for (const char *name :
         {"cmdOK", "cmdSysInfo", "lblDescription", "lblTitle", "lblVersion", "lblDisclaimer"})
        EXPECT_TRUE(showsWhole(named<Gtk::Widget>(*w.form, name), *w.form));
}

// The version numbers and title given to the application, and the caption the version label should
// then show.
struct Version {
    int major, minor, revision;
    const char *title;
    const char *version;
};

class frmAboutLoad : public testing::TestWithParam<Version> {};

TEST_P(frmAboutLoad, WritesVersionAndTitle)
{
    AboutWindow w;
    const Version &v = GetParam();
    // Set before the window is opened, because that is when the form is made from it and Load
    // fills in the labels.
    w.app = AppInfo{v.title, v.major, v.minor, v.revision, "trelvane", w.dir.string()};
    ASSERT_TRUE(w.open());
    EXPECT_EQ(w.label("lblVersion"), v.version);
    EXPECT_EQ(w.label("lblTitle"), v.title);
    auto &title = named<AccessKeyLabel>(*w.form, "lblTitle");
    // One of the titles contains <b> tags, which have to appear as plain characters and not turn
    // the text bold.
    EXPECT_FALSE(title.get_use_markup());
    EXPECT_EQ(std::string(title.get_text()), v.title);
    EXPECT_EQ(w.form->get_title(), "Informazioni su Trelvane");
    EXPECT_EQ(w.label("lblDescription"), "Descrizione applicazione");
    EXPECT_EQ(w.label("lblDisclaimer"), "Avviso: ...");
    EXPECT_EQ(w.form->get_focus(), &w.button("cmdOK"));
}

// The second row has a two-digit minor number and a zero revision: parts are neither padded nor
// left out.
INSTANTIATE_TEST_SUITE_P(Versions, frmAboutLoad,
                         testing::Values(Version{1, 0, 3, "Trelvane", "Versione 1.0.3"},
                                         Version{2, 10, 0, "Altro <b>titolo</b>",
                                                 "Versione 2.10.0"}));

TEST(frmAbout, CentredOverOwnerWithoutWindowManager)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    // The owner's client area of 4500, 3000, 9000, 7500 twips is 300, 200, 600, 500 pixels at 15
    // twips each. The halves round down, so the window is expected at 300 + 111 = 411 and 200 +
    // 129 = 329.
    const PixelRect expected{300 + (600 - 377) / 2, 200 + (500 - 242) / 2, 377, 242};
    // The X server moves the window in its own time, so the place is awaited.
    EXPECT_TRUE(waitUntil([&] { return WindowState::clientArea(*w.form) == expected; }))
        << WindowState::clientArea(*w.form);
}

TEST(frmAbout, EtchedSeparatorAndIcon)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    // The client area fills the window; it holds the lines and the controls.
    const auto shot = picture(w.form->client());
    // The separator is one grey row at 162 with two white rows below it, at 163 and 164. The rows
    // on either side must not continue it.
    EXPECT_EQ(pixel(shot, 100, 162), (Rgb{128, 128, 128}));
    EXPECT_EQ(pixel(shot, 100, 163), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(shot, 100, 164), (Rgb{255, 255, 255}));
    EXPECT_NE(pixel(shot, 100, 165), (Rgb{255, 255, 255}));
    EXPECT_NE(pixel(shot, 100, 161), (Rgb{128, 128, 128}));
    // The grey line starts a pixel further left; both end before 5450 twips.
    EXPECT_EQ(pixel(shot, 15, 162), (Rgb{128, 128, 128}));
    EXPECT_NE(pixel(shot, 15, 163), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(shot, 16, 163), (Rgb{255, 255, 255}));
    // 5450 twips are 363.3 pixels, and column 362 is the last one drawn.
    EXPECT_EQ(pixel(shot, 362, 162), (Rgb{128, 128, 128}));
    EXPECT_NE(pixel(shot, 363, 162), (Rgb{128, 128, 128}));
    // The icon's transparent ground shows the box's light grey.
    EXPECT_EQ(pixel(shot, 18, 18), (Rgb{192, 192, 192}));
}

// The parameter is the key to press. Escape and both Enter keys have to close the window while the
// focus is still on OK.
class frmAboutCloses : public testing::TestWithParam<guint> {};

TEST_P(frmAboutCloses, AsOkDoes)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    pressKeyAndDrain(*w.form, GetParam());
    EXPECT_FALSE(w.form->get_visible());
    // Hiding alone isn't enough: the form must also count as unloaded.
    EXPECT_TRUE(w.form->unloaded());
    EXPECT_TRUE(w.starter.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, frmAboutCloses,
                         testing::Values(guint(GDK_KEY_Escape), guint(GDK_KEY_Return),
                                         guint(GDK_KEY_KP_Enter)));

TEST(frmAbout, EscClosesAlsoFromSysInfo)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    // Moves the focus away from OK, to show that Escape works from the other button and doesn't
    // press it.
    w.button("cmdSysInfo").grab_focus();
    pressKeyAndDrain(*w.form, GDK_KEY_Escape);
    EXPECT_FALSE(w.form->get_visible());
    EXPECT_TRUE(w.starter.asked.empty());
}

TEST(frmAbout, EnterOnSysInfoStarts)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    // Enter goes to the focused button before the default one, so it starts the program instead of
    // closing the window through OK.
    w.button("cmdSysInfo").grab_focus();
    pressKeyAndDrain(*w.form, GDK_KEY_Return);
    EXPECT_EQ(w.starter.started, std::vector<std::string>{w.program});
    EXPECT_TRUE(w.form->get_visible());
}

TEST(frmAbout, AltSStarts)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    pressKeyAndDrain(*w.form, GDK_KEY_s, GDK_MOD1_MASK);
    // The start is waited for, not expected the moment the key events are drained.
    EXPECT_TRUE(waitUntil([&] { return w.starter.started.size() == 1; }));
    EXPECT_TRUE(w.form->get_visible());
}

TEST(frmAbout, TabOrder)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    // The focus starts on OK, so three presses go once round and come back to it. The icon box
    // takes a turn as well.
    for (const char *next : {"cmdSysInfo", "picIcon", "cmdOK"}) {
        pressKeyAndDrain(*w.form, GDK_KEY_Tab);
        EXPECT_EQ(w.form->get_focus(), &named<Gtk::Widget>(*w.form, next)) << next;
    }
}

TEST(frmAbout, TwoPressesStartTwiceOrShowTheMessageTwice)
{
    AboutWindow w;
    ASSERT_TRUE(w.open());
    w.button("cmdSysInfo").clicked();
    w.button("cmdSysInfo").clicked();
    EXPECT_EQ(w.starter.started.size(), 2u);
    EXPECT_TRUE(w.messages.shown.empty());
    // Without the program, each press shows the message, and the window stays open.
    std::filesystem::remove(w.program);
    // The registry still names the program, but the file is gone, so the start fails and is shown
    // as the message. Nothing goes to the reporter.
    w.button("cmdSysInfo").clicked();
    w.button("cmdSysInfo").clicked();
    EXPECT_EQ(w.messages.shown, (std::vector<std::string>{Unavailable, Unavailable}));
    EXPECT_TRUE(w.form->get_visible());
    EXPECT_TRUE(w.reporter.reports.empty());
}

TEST(frmAbout, SecondLocationIsTriedWhenTheFirstIsMissing)
{
    AboutWindow w;
    // Removes the first location that the fixture's constructor set, so that only the second can
    // answer. Its folder holds msinfo but no MSINFO32.EXE.
    w.registry.keys.clear();
    w.registry.setText("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", w.dir.string());
    ASSERT_TRUE(w.open());
    w.form->StartSysInfo();
    // No such file in the folder: the message, and nothing started.
    EXPECT_TRUE(w.starter.asked.empty());
    EXPECT_EQ(w.messages.shown, std::vector<std::string>{Unavailable});
}

TEST(frmAbout, GetKeyValue)
{
    AboutWindow w;
    // The lookup works on a form that was neither loaded nor shown.
    w.make();
    std::string value = "prima";
    // The form answers with a number, -1 for found and 0 for not found, where the launcher gives a
    // bool.
    EXPECT_EQ(w.form->GetKeyValue(HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                                  "PATH", value),
              -1);
    EXPECT_EQ(value, w.program);
    value = "prima";
    EXPECT_EQ(w.form->GetKeyValue(HKeyLocalMachine, "SOFTWARE\\Manca", "PATH", value), 0);
    // A failed lookup empties the caller's variable and doesn't leave the earlier text.
    EXPECT_EQ(value, "");
}

} // namespace
