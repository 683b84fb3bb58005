// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyInput.h"
#include "TipWindow.h"

#include "forms/FormsStyle.h"
#include "forms/PictureBox.h"
#include "forms/WindowState.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

using namespace trelvane;
using namespace trelvane::test;

namespace {

// Drives the tip window as a user and its caller would, with fakes for the settings, the random
// numbers and the reports. Load reads the startup setting and may decline; otherwise it checks the
// box, whose handler stores "1", and then reads the tips file and shows a tip picked at random.
// The tests follow that path through stored values, failures and file contents, then turn to
// layout, long or odd texts and the keyboard. Values for the random numbers must be set before the
// Load or click that draws them.
const std::string MissingFileText =
    "Impossibile trovare il file SUGGERIM.TXT\r\n\r\nCreare un file di testo denominato "
    "SUGGERIM.TXT utilizzando il Blocco note e inserendo un suggerimento per ogni riga. "
    "Inserire il file nella stessa directory dell'applicazione. ";

// The first half looks at the window as constructed, before Load: box unchecked and tip empty.
// Places are checked only once it shows, when GTK has laid it out.
TEST(frmTip, StoredWindow)
{
    TipWindow w;
    EXPECT_EQ(w.form->get_title(), "Suggerimento del giorno");
    EXPECT_FALSE(w.check().get_active());
    EXPECT_EQ(w.check().get_label(), "_Mostra i suggerimenti all'avvio");
    EXPECT_EQ(w.button("cmdNextTip").get_label(), "_Successivo");
    EXPECT_EQ(w.button("cmdOK").get_label(), "OK");
    EXPECT_EQ(w.form->get_default_widget(), &w.button("cmdOK"));
    EXPECT_EQ(w.tipText().caption(), "");
    EXPECT_EQ(named<AccessKeyLabel>(*w.form, "Label1").caption(), "Non tutti sanno che...");
    auto &picture = named<PictureBox>(*w.form, "Picture1");
    EXPECT_EQ(picture.background(), Gdk::RGBA("rgb(255,255,255)"));
    EXPECT_EQ(picture.picture()->get_width(), 32);
    EXPECT_EQ(picture.picture()->get_height(), 32);
    EXPECT_TRUE(picture.picture()->get_has_alpha());

    ASSERT_TRUE(w.loadAndShow());
    EXPECT_EQ(WindowState::clientArea(*w.form), (PixelRect{158, 160, 361, 219}));
    struct Place {
        const char *name;
        PixelRect rect;
    };
    // Places in twips divided by 15; the labels are inside the picture box's border of 2.
    const Place places[] = {
        {"chkLoadTipsAtStartup", {8, 196, 169, 21}},
        {"cmdNextTip", {272, 40, 81, 25}},
        {"Picture1", {8, 8, 249, 181}},
        {"Label1", {8 + 2 + 36, 8 + 2 + 12, 177, 17}},
        {"lblTipText", {8 + 2 + 12, 8 + 2 + 56, 217, 109}},
        {"cmdOK", {272, 8, 81, 25}},
    };
    for (const Place &place : places)
        EXPECT_TRUE(liesAt(named<Gtk::Widget>(*w.form, place.name), *w.form, place.rect));
    // No minimise and no maximise button.
    Gdk::WMDecoration decorations{};
    ASSERT_TRUE(w.form->get_window()->get_decorations(decorations));
    // DECOR_ALL must be off as well: with it set, GDK reads the other bits as decorations to leave
    // out, and the tests of single bits would mean the reverse.
    EXPECT_FALSE(decorations & (Gdk::DECOR_MINIMIZE | Gdk::DECOR_MAXIMIZE | Gdk::DECOR_ALL));
    EXPECT_TRUE(decorations & Gdk::DECOR_TITLE);
    EXPECT_TRUE(w.form->get_resizable());
}

TEST(frmTip, HasATaskbarButton)
{
    TipWindow w;
    ASSERT_TRUE(w.loadAndShow());
    EXPECT_FALSE(hasAtom(*w.form, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST(frmTip, EveryCaptionShowsWhole)
{
    FormsStyle::install();
    TipWindow w;
    w.writeTips("primo\r\n");
    ASSERT_TRUE(w.loadAndShow());
    for (const char *name : {"chkLoadTipsAtStartup", "cmdNextTip", "Label1", "lblTipText", "cmdOK"})
        EXPECT_TRUE(showsWhole(named<Gtk::Widget>(*w.form, name), *w.form));
}

TEST(frmTip, FirstLoadStoresOneAndShowsTip)
{
    TipWindow w;
    w.writeTips("primo\r\nsecondo\r\n");
    ASSERT_TRUE(w.loadAndShow());
    EXPECT_TRUE(w.check().get_active());
    // The single write comes from the check box: Load checks it, and its handler stores the
    // setting.
    EXPECT_EQ(w.settings.writes, std::vector<std::string>{"1"});
    EXPECT_EQ(w.stored(), "1");
    // The generator is seeded once for each load that goes on.
    EXPECT_EQ(w.random.seeded, 1);
    EXPECT_EQ(w.tipText().caption(), "primo");
    EXPECT_EQ(w.form->get_focus(), &w.button("cmdOK"));
    EXPECT_TRUE(w.reporter.reports.empty());
}

TEST(frmTip, StoredZeroUnloadsUntouched)
{
    TipWindow w;
    w.writeTips("primo\r\n");
    w.settings.values[TipWindow::settingKey()] = "0";
    // A stored 0 ends Load before it has any effect: no write, no seeding, no tip, and the box
    // stays unchecked. It is a normal outcome, so nothing is reported.
    EXPECT_FALSE(w.form->Load());
    EXPECT_TRUE(w.settings.writes.empty());
    EXPECT_EQ(w.random.seeded, 0);
    EXPECT_EQ(w.tipText().caption(), "");
    EXPECT_FALSE(w.check().get_active());
    EXPECT_FALSE(w.form->get_visible());
    EXPECT_TRUE(w.reporter.reports.empty());
}

// Stored texts that read as a number other than 0.
class frmTipSettingOn : public testing::TestWithParam<const char *> {};

TEST_P(frmTipSettingOn, CountsAsOnAndStoresOne)
{
    TipWindow w;
    w.settings.values[TipWindow::settingKey()] = GetParam();
    EXPECT_TRUE(w.form->Load());
    // Whatever number was there, the check box replaces it with a plain 1.
    EXPECT_EQ(w.stored(), "1");
    EXPECT_TRUE(w.reporter.reports.empty());
}

// A sign, a leading blank and an exponent are accepted. 0.6 must count as on, so a fraction may
// not simply be cut down to 0.
INSTANTIATE_TEST_SUITE_P(Numbers, frmTipSettingOn,
                         testing::Values("1", "2", "-1", " 1", "1e9", "0.6"));

// Stored texts that are taken for no number: the user is told, and the load goes on as if 1 were
// stored.
class frmTipSettingNoNumber : public testing::TestWithParam<const char *> {};

TEST_P(frmTipSettingNoNumber, IsReportedOnceAndTheWindowShowsAsForTheDefault)
{
    TipWindow w;
    w.writeTips("primo\r\n");
    w.settings.values[TipWindow::settingKey()] = GetParam();
    ASSERT_TRUE(w.loadAndShow());
    // Which file, which key, what it holds and what it should hold.
    ASSERT_EQ(w.reporter.reports.size(), 1u);
    EXPECT_EQ(w.reporter.reports.front(),
              "Nelle impostazioni «/impostazioni/trelvane» il valore «" + std::string(GetParam()) +
                  "» di «Show Tips at Startup» nella sezione «Options» non è un "
                  "numero: deve essere 1 per mostrare i suggerimenti all'avvio, 0 per non "
                  "mostrarli. Si usa 1.");
    // The check box stored a good value, so the next start says nothing.
    EXPECT_TRUE(w.check().get_active());
    EXPECT_EQ(w.settings.writes, std::vector<std::string>{"1"});
    EXPECT_EQ(w.tipText().caption(), "primo");
}

// 99999999999 is all digits but does not fit 32 bits, and text after a number spoils it, so both
// are treated like "abc".
INSTANTIATE_TEST_SUITE_P(Texts, frmTipSettingNoNumber,
                         testing::Values("", "abc", "1x", "99999999999", "0.4 volte"));

TEST(frmTip, ALongSettingOfGarbageIsQuotedInAFewCharacters)
{
    TipWindow w;
    // A right-to-left override, a bell and a mebibyte of letters, any of which would spoil a
    // message that quoted them as they are.
    w.settings.values[TipWindow::settingKey()] = "\u202E\a" + std::string(1 << 20, 'z');
    ASSERT_TRUE(w.loadAndShow());
    ASSERT_EQ(w.reporter.reports.size(), 1u);
    // The quotation has 40 characters: the override is dropped, the bell becomes the replacement
    // character, then come 38 letters and an ellipsis.
    EXPECT_NE(w.reporter.reports.front().find("il valore «\uFFFD" + std::string(38, 'z') +
                                              "\u2026» di «Show Tips at Startup»"),
              std::string::npos)
        << w.reporter.reports.front();
    EXPECT_EQ(w.stored(), "1");
}

TEST(frmTip, FailingStoreIsReported)
{
    {
        TipWindow w;
        w.settings.failReads = true;
        // Without a readable setting the window does not load at all, unlike with a failing write.
        EXPECT_FALSE(w.form->Load());
        EXPECT_EQ(w.reporter.reports, std::vector<std::string>{"read failed"});
    }
    {
        // The write fails in the check box's handler; the load goes on and shows a tip.
        TipWindow w;
        w.writeTips("primo");
        w.settings.failWrites = true;
        EXPECT_TRUE(w.form->Load());
        EXPECT_EQ(w.reporter.reports, std::vector<std::string>{"write failed"});
        EXPECT_EQ(w.tipText().caption(), "primo");
    }
}

TEST(frmTip, CheckBoxStoresAtOnce)
{
    TipWindow w;
    ASSERT_TRUE(w.loadAndShow());
    // The load stored "1", and this click unchecks the box and adds "0" without waiting for the
    // window to close.
    w.check().clicked();
    EXPECT_EQ(w.settings.writes, (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(w.stored(), "0");
    w.check().grab_focus();
    pressKeyAndDrain(*w.form, GDK_KEY_space);
    // A key press takes effect a little later than a direct click, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return w.settings.writes.size() == 3; }));
    EXPECT_EQ(w.settings.writes, (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_TRUE(w.form->get_visible());
}

TEST(frmTip, MissingFileText)
{
    TipWindow w;
    ASSERT_TRUE(w.loadAndShow());
    // No tips file was written, so Load shows this text in place of a tip.
    EXPECT_EQ(frmTip::missingFileText(), MissingFileText);
    EXPECT_EQ(MissingFileText.size(), 221u);
    EXPECT_EQ(w.tipText().caption(), MissingFileText);
    // Shown as it stands: one empty line after the first sentence.
    EXPECT_EQ(std::string(w.tipText().get_text()), MissingFileText);
    // With no tips in the list, the button leaves the label as it is.
    w.button("cmdNextTip").clicked();
    EXPECT_EQ(w.tipText().caption(), MissingFileText);
}

TEST(frmTip, FileWithoutLinesLeavesLabelEmpty)
{
    TipWindow w;
    // An empty file is found, and so is not a missing one: the label stays empty and gives no
    // advice about creating a file.
    w.writeTips("");
    ASSERT_TRUE(w.loadAndShow());
    EXPECT_EQ(w.tipText().caption(), "");
    w.button("cmdNextTip").clicked();
    EXPECT_EQ(w.tipText().caption(), "");
}

// A file, the random number drawn for the second tip, and the tip that it must pick.
struct Pick {
    const char *name;
    const char *file;
    float r;
    const char *shown;
};

class frmTipRandomPick : public testing::TestWithParam<Pick> {};

TEST_P(frmTipRandomPick, IsFloorOfRTimesCountPlusOne)
{
    TipWindow w;
    w.writeTips(GetParam().file);
    // Load draws the first number and the button the second, so only the second pick is under
    // test.
    w.random.values = {0.0f, GetParam().r};
    ASSERT_TRUE(w.form->Load());
    w.button("cmdNextTip").clicked();
    EXPECT_EQ(w.tipText().caption(), GetParam().shown);
}

// The largest number that a generator below 1 can return, where rounding could most easily lead
// past the last tip.
const float LargestBelowOne = std::nextafter(1.0f, 0.0f);

// With three tips, 0.33 gives 0.99 and so the first, 0.5 gives 1.5 and so the second. With one tip
// and the largest number, adding 1 in float before cutting off the fraction would round to 2, a
// tip that does not exist; the "solo" case guards against that.
INSTANTIATE_TEST_SUITE_P(Picks, frmTipRandomPick,
                         testing::Values(Pick{"r0", "1\r2\r3", 0.0f, "1"},
                                         Pick{"largest3", "1\r2\r3", LargestBelowOne, "3"},
                                         Pick{"r033", "1\r2\r3", 0.33f, "1"},
                                         // As a float 1/3 lies just above a third.
                                         Pick{"third", "1\r2\r3", 1.0f / 3, "2"},
                                         Pick{"half", "1\r2\r3", 0.5f, "2"},
                                         Pick{"largest1", "solo", LargestBelowOne, "solo"}),
                         [](const testing::TestParamInfo<Pick> &info) {
                             return std::string(info.param.name);
                         });

TEST(frmTip, LoadTipsAppends)
{
    TipWindow w;
    w.writeTips("1\r\n2\r\n3\r\n");
    const std::string path = (w.dir / "SUGGERIM.TXT").string();
    w.random.values = {0.5f, 0.99f, 0.5f};
    // LoadTips returns -1 when it has read the file and 0 when it finds none. It picks a tip
    // itself, so each successful call here uses one random number.
    EXPECT_EQ(w.form->LoadTips(path), -1);
    EXPECT_EQ(w.tipText().caption(), "2");
    EXPECT_EQ(w.form->LoadTips(path), -1);
    EXPECT_EQ(w.tipText().caption(), "3"); // sixth of 1, 2, 3, 1, 2, 3
    w.button("cmdNextTip").clicked();
    EXPECT_EQ(w.tipText().caption(), "1"); // fourth
}

TEST(frmTip, LoadTipsMisses)
{
    TipWindow w;
    w.writeTips("1\r\n");
    std::filesystem::create_directory(w.dir / "cartella");
    w.writeTips("nascosto", ".nascosto");
    // A caption set by hand, so that a miss which cleared or replaced it would show.
    w.tipText().setCaption("prima");
    for (const std::string &path :
         {std::string(), (w.dir / "manca.txt").string(), (w.dir / "cartella").string(),
          (w.dir / ".nascosto").string()}) {
        // An empty path, a missing file, a folder and a hidden file all count as not found: a
        // plain 0, not a failure.
        EXPECT_EQ(w.form->LoadTips(path), 0) << path;
        EXPECT_EQ(w.tipText().caption(), "prima");
    }
    // Nothing was added: a real load with the largest r still finds one tip.
    w.random.values = {LargestBelowOne};
    EXPECT_EQ(w.form->LoadTips((w.dir / "SUGGERIM.TXT").string()), -1);
    EXPECT_EQ(w.tipText().caption(), "1");
}

TEST(frmTip, TipsFileNameIgnoresCase)
{
    TipWindow w;
    // The name is written in lower case, which on a case-sensitive file system is another file
    // than the one looked for.
    w.writeTips("minuscolo\r\n", "suggerim.txt");
    EXPECT_TRUE(w.form->Load());
    EXPECT_EQ(w.tipText().caption(), "minuscolo");
    EXPECT_EQ(frmTip::tipsFilePath(w.dir.string()), (w.dir / "suggerim.txt").string());
    w.writeTips("esatto\r\n");
    // With both files present, the one whose name matches exactly wins.
    EXPECT_EQ(frmTip::tipsFilePath(w.dir.string()), (w.dir / "SUGGERIM.TXT").string());
}

TEST(frmTip, UnreadableTipsFileIsReportedAndNotShown)
{
    // Found by the search, but every read fails.
    TipWindow w;
    // On Linux this file opens, but reading from its start fails, as no memory is mapped at
    // address 0. That separates a failing read from a missing file.
    std::filesystem::create_symlink("/proc/self/mem", w.dir / "SUGGERIM.TXT");
    EXPECT_FALSE(w.form->Load());
    ASSERT_EQ(w.reporter.reports.size(), 1u);
    EXPECT_NE(w.reporter.reports.front().find("SUGGERIM.TXT"), std::string::npos)
        << w.reporter.reports.front();
    // The setting was stored before the tips were read, so the failure does not undo it.
    EXPECT_EQ(w.stored(), "1");
    EXPECT_FALSE(w.form->get_visible());
}

TEST(frmTip, TipShownAsPlainText)
{
    TipWindow w;
    const std::string tip = "<b>grassetto</b> <img src=\"http://127.0.0.1:1/x.png\"> a < b"
                            " \xE2\x80\xAE"
                            "destra \x01\x1b[31m";
    w.writeTips(tip + "\r\n");
    ASSERT_TRUE(w.loadAndShow());
    EXPECT_FALSE(w.tipText().get_use_markup());
    // The caption keeps the tip as the file has it; only what is displayed is changed.
    EXPECT_EQ(w.tipText().caption(), tip);
    // What shows cannot ring, turn round what follows it or pass for something else.
    const std::string shown = "<b>grassetto</b> <img src=\"http://127.0.0.1:1/x.png\"> a < b "
                              "destra \uFFFD\uFFFD[31m";
    EXPECT_EQ(std::string(w.tipText().get_text()), shown);
    // The layout holds what is drawn, so it is checked besides the label's own text. The override
    // is gone, the two control characters have become one replacement character each, and the tags
    // stay visible as text.
    EXPECT_EQ(std::string(w.tipText().get_layout()->get_text()), shown);
}

// Whole words up to at least the given size. The longest, such as "parola99 ", has 9 bytes, so the
// result runs over by 8 at most and the 16 spare bytes avoid another allocation.
std::string words(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 16);
    for (int i = 0; text.size() < bytes; ++i)
        text += "parola" + std::to_string(i % 100) + " ";
    return text;
}

// Holds a function and not the text, so that the megabytes are built only while the test runs.
struct LongTip {
    const char *name;
    std::string (*make)();
};

// Without this, gtest would print the bytes of the struct. It finds the function by its argument's
// type, so it must stay in the same namespace as LongTip.
void PrintTo(const LongTip &tip, std::ostream *out)
{
    *out << tip.name;
}

class frmTipLongTip : public testing::TestWithParam<LongTip> {};

// A tip of megabytes shows its beginning at once, inside its label, in a window of its stored
// size; the list keeps it whole.
TEST_P(frmTipLongTip, ShowsItsBeginningInsideTheLabel)
{
    const std::string tip = GetParam().make();
    TipWindow w;
    w.writeTips(tip + "\r\n");
    ASSERT_TRUE(w.loadAndShow());
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes on a failure.
    EXPECT_TRUE(w.tipText().caption() == tip);
    // Without the zero-width spaces that let a long word wrap.
    std::string text = w.tipText().get_text();
    // A zero-width space takes three bytes in UTF-8, and erase on a std::string counts bytes.
    for (std::size_t at; (at = text.find("\u200B")) != std::string::npos;)
        text.erase(at, 3);
    // As a ustring its size counts characters, so the ellipsis is one: 1999 characters of the tip
    // and the ellipsis make 2000. The tips here are ASCII, so the first 1999 bytes of the tip are
    // its first 1999 characters.
    const Glib::ustring shown = text;
    EXPECT_EQ(shown.size(), 2000u);
    EXPECT_TRUE(shown.substr(0, 1999) == tip.substr(0, 1999));
    EXPECT_EQ(std::string(shown.substr(1999)), "\u2026");
    EXPECT_EQ(WindowState::clientArea(*w.form), (PixelRect{158, 160, 361, 219}));
    EXPECT_TRUE(liesAt(w.tipText(), *w.form, {8 + 2 + 12, 8 + 2 + 56, 217, 109}));

    // Nothing of the text is drawn outside the label: right of it and below it the picture box
    // stays white.
    const auto surface = picture(*w.form);
    // With this variable set, the picture is saved for a look by eye; the checks are the same.
    if (const char *save = std::getenv("TRELVANE_TEST_PICTURE"))
        surface->write_to_png(save);
    // The picture box at 8, 8 without its border of 2 on each side.
    const PixelRect inside{8 + 2, 8 + 2, 249 - 4, 181 - 4};
    const PixelRect label{22, 66, 217, 109};
    const Rgb white{255, 255, 255};
    int drawnOutside = 0;
    // Starts at the top of the label, since Label1 above it has text of its own. From there the
    // loop covers the strips left, right and below, and needs no test for the label's upper edge.
    for (int y = label.y; y < inside.y + inside.height; ++y) {
        for (int x = inside.x; x < inside.x + inside.width; ++x) {
            const bool inLabel =
                x >= label.x && x < label.x + label.width && y < label.y + label.height;
            if (!inLabel && pixel(surface, x, y) != white)
                ++drawnOutside;
        }
    }
    EXPECT_EQ(drawnOutside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tips, frmTipLongTip,
    testing::Values(LongTip{"FiveMegabytesOfWords", [] { return words(5 * 1000 * 1000); }},
                    LongTip{"OneWordOf200kB", [] { return std::string(200 * 1000, 'x'); }}),
    [](const testing::TestParamInfo<LongTip> &info) { return std::string(info.param.name); });

// The keys that must end the window just as a click on OK does.
class frmTipCloses : public testing::TestWithParam<guint> {};

TEST_P(frmTipCloses, AsOkDoes)
{
    TipWindow w;
    ASSERT_TRUE(w.loadAndShow());
    pressKeyAndDrain(*w.form, GetParam());
    EXPECT_FALSE(w.form->get_visible());
    // The form must be unloaded, not merely hidden.
    EXPECT_TRUE(w.form->unloaded());
}

INSTANTIATE_TEST_SUITE_P(Keys, frmTipCloses,
                         testing::Values(guint(GDK_KEY_Escape), guint(GDK_KEY_Return),
                                         guint(GDK_KEY_KP_Enter)));

TEST(frmTip, EscClosesWhateverHasTheFocus)
{
    for (const char *name : {"cmdNextTip", "chkLoadTipsAtStartup", "Picture1"}) {
        // A new window for each pass, since Escape has closed the previous one.
        TipWindow w;
        ASSERT_TRUE(w.loadAndShow());
        named<Gtk::Widget>(*w.form, name).grab_focus();
        pressKeyAndDrain(*w.form, GDK_KEY_Escape);
        EXPECT_FALSE(w.form->get_visible()) << name;
    }
}

TEST(frmTip, EnterOnNextShowsAnotherTip)
{
    TipWindow w;
    w.writeTips("1\r\n2\r\n3\r\n");
    w.random.values = {0.0f, 0.5f};
    ASSERT_TRUE(w.loadAndShow());
    w.button("cmdNextTip").grab_focus();
    // Enter goes to the button that has the focus before the default button OK, so the window
    // stays. The second number picks floor(0.5 * 3) + 1, the second tip.
    pressKeyAndDrain(*w.form, GDK_KEY_Return);
    EXPECT_EQ(w.tipText().caption(), "2");
    EXPECT_TRUE(w.form->get_visible());
}

TEST(frmTip, EnterOnTheCheckBoxCloses)
{
    TipWindow w;
    ASSERT_TRUE(w.loadAndShow());
    w.check().grab_focus();
    // The check box makes no use of Enter, so the key reaches OK; the box must not change on the
    // way.
    pressKeyAndDrain(*w.form, GDK_KEY_Return);
    EXPECT_FALSE(w.form->get_visible());
    EXPECT_TRUE(w.check().get_active());
}

TEST(frmTip, TabOrder)
{
    TipWindow w;
    ASSERT_TRUE(w.loadAndShow());
    EXPECT_EQ(w.form->get_focus(), &w.button("cmdOK"));
    // Starting from OK, four tabs go once round the window and end on OK again.
    for (const char *next : {"Picture1", "cmdNextTip", "chkLoadTipsAtStartup", "cmdOK"}) {
        pressKeyAndDrain(*w.form, GDK_KEY_Tab);
        EXPECT_EQ(w.form->get_focus(), &named<Gtk::Widget>(*w.form, next)) << next;
    }
}

// A key after those pressed, whose effect comes as late as theirs could: GTK clicks a button
// pressed from the keyboard a moment after the key, so once the check box pressed last has
// changed, a button that any earlier key pressed would have been clicked too.
void pressTheCheckBoxLast(TipWindow &w)
{
    // The state before is remembered, as the box may be checked or not when a test calls this. The
    // press also stores the setting once more, so counts of writes belong before the call.
    const bool checked = w.check().get_active();
    w.check().grab_focus();
    pressKeyAndDrain(*w.form, GDK_KEY_space);
    EXPECT_TRUE(waitUntil([&] { return w.check().get_active() != checked; }));
}

TEST(frmTip, AccessKeys)
{
    TipWindow w;
    // A single & marks the access key X, and && stands for one & that is shown. The caption keeps
    // both as written.
    w.writeTips("Premete &X && poi Invio\r\n");
    ASSERT_TRUE(w.loadAndShow());
    pressKeyAndDrain(*w.form, GDK_KEY_m, GDK_MOD1_MASK);
    EXPECT_TRUE(waitUntil([&] { return !w.check().get_active(); }));
    EXPECT_EQ(w.settings.writes, (std::vector<std::string>{"1", "0"}));
    // The file has one tip, so the text would not change with a click; the click itself is
    // counted.
    int next = 0;
    w.button("cmdNextTip").signal_clicked().connect([&] { ++next; });
    pressKeyAndDrain(*w.form, GDK_KEY_s, GDK_MOD1_MASK);
    EXPECT_TRUE(waitUntil([&] { return next == 1; }));
    // The tip's own access key moves the focus to OK and presses nothing.
    w.check().grab_focus();
    pressKeyAndDrain(*w.form, GDK_KEY_x, GDK_MOD1_MASK);
    EXPECT_EQ(w.form->get_focus(), &w.button("cmdOK"));
    pressTheCheckBoxLast(w);
    EXPECT_TRUE(w.form->get_visible());
    EXPECT_EQ(w.tipText().caption(), "Premete &X && poi Invio");
    EXPECT_EQ(std::string(w.tipText().get_text()), "Premete X & poi Invio");
}

TEST(frmTip, LoadedAgainStartsFromTheStoredControlsAndAppendsTheTips)
{
    TipWindow w;
    w.writeTips("1\r\n2\r\n");
    w.random.values = {0.0f};
    ASSERT_TRUE(w.loadAndShow());
    w.button("cmdOK").clicked();
    EXPECT_FALSE(w.form->get_visible());
    // The box is checked again by the load, which stores the setting once more.
    w.random.values = {LargestBelowOne};
    ASSERT_TRUE(w.loadAndShow());
    EXPECT_TRUE(w.check().get_active());
    EXPECT_EQ(w.settings.writes, (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(w.tipText().caption(), "2"); // the fourth of 1, 2, 1, 2
    EXPECT_EQ(w.random.seeded, 2);
}

TEST(frmTip, TipCannotCloseTheWindowThroughAnAccessKey)
{
    // A tip that claims the letters of the window's own keys: pressed, they move the focus and
    // press nothing.
    TipWindow w;
    w.writeTips("&O &S &M\r\n");
    ASSERT_TRUE(w.loadAndShow());
    // S and M belong both to the tip and to a control. When widgets share a letter, GTK moves the
    // focus among them and clicks none; S is pressed twice so that the focus goes on to the next
    // of them.
    for (const guint key : {GDK_KEY_o, GDK_KEY_s, GDK_KEY_m, GDK_KEY_s})
        pressKeyAndDrain(*w.form, key, GDK_MOD1_MASK);
    pressTheCheckBoxLast(w);
    EXPECT_TRUE(w.form->get_visible());
    EXPECT_EQ(w.tipText().caption(), "&O &S &M");
}

} // namespace
