// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormsTesting.h"
#include "KeyInput.h"

#include "forms/AccessKey.h"
#include "forms/AccessKeyLabel.h"
#include "forms/FormDialog.h"
#include "forms/FormsStyle.h"
#include "forms/GtkMessageBox.h"
#include "forms/PictureBox.h"
#include "forms/PlainText.h"
#include "forms/TwipsFixed.h"
#include "forms/WindowState.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

// After gtest: Xlib's macros would rename gtest's own names.
#include "X11Properties.h"

using namespace trelvane;
using namespace trelvane::test;

namespace {

// A form with the roles of the tip and about windows: OK is the default and the cancel button.
class TestForm : public FormDialog {
public:
    Gtk::Button ok{"OK"};
    // The & marks the access key, so this button answers to Alt+A and the check box below to
    // Alt+C. The second argument tells GTK to read the converted text as a mnemonic.
    Gtk::Button other{AccessKey::toMnemonic("&Altro"), true};
    Gtk::CheckButton check{AccessKey::toMnemonic("&Casella"), true};
    // Starts without a caption. The tests that need one set it later, when the buddy is already in
    // place.
    AccessKeyLabel label;
    // Both counts start at 0 with each new form. The handlers only count, so nothing in them
    // closes the form, and one form can take several key presses.
    int okClicks = 0;
    int otherClicks = 0;

    TestForm()
        : FormDialog("Prova", 3000, 2000, Border::Sizeable)
    {
        // Places are in twips, 15 to the pixel: this button is 81 by 25 pixels at 100, 8.
        client().place(ok, {1500, 120, 1215, 375});
        client().place(other, {1500, 600, 1215, 375});
        client().place(check, {120, 1500, 2000, 315});
        client().place(label, {120, 120, 1200, 600});
        label.setBuddy(ok);
        setDefaultButton(ok);
        setCancelButton(ok);
        // The label is no tab stop; its access key leads to its buddy instead.
        setTabOrder({&ok, &other, &check});
        show_all_children();
        ok.signal_clicked().connect([this] { ++okClicks; });
        other.signal_clicked().connect([this] { ++otherClicks; });
    }
};

// A single & marks an access key and is not shown, while && shows one &. So "&amp; &lt;" comes out
// as "amp; lt;", which also proves that entities are not decoded.
TEST(AccessKeyLabel, ShowsMarkupAsPlainText)
{
    const char *texts[] = {"<b>x</b>", "a < b && c > d", "<span foreground='red'>r</span>",
                           "&amp; &lt;"};
    const char *shown[] = {"<b>x</b>", "a < b & c > d", "<span foreground='red'>r</span>",
                           "amp; lt;"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        AccessKeyLabel label(texts[i]);
        EXPECT_FALSE(label.get_use_markup());
        EXPECT_EQ(std::string(label.get_text()), shown[i]);
        // The layout is what gets drawn, so it is compared as well as the label's own text: tags
        // parsed on the way there would be missing here.
        EXPECT_EQ(std::string(label.get_layout()->get_text()), shown[i]);
        // The caption is handed back as it was set, with its & marks still in it.
        EXPECT_EQ(label.caption(), texts[i]);
    }
}

TEST(AccessKeyLabel, TextThatIsNoUtf8IsShownAsFarAsItGoes)
{
    // The literal is split because a hex escape takes all the hex digits that follow: written in
    // one piece, "\xffcd" would be a single escape. The byte 0xFF never occurs in UTF-8.
    AccessKeyLabel label("ab\xff"
                         "cd");
    EXPECT_TRUE(label.get_text().validate());
    // Only the part before the bad byte is fixed by this test; what stands for the rest is left
    // open, as long as it is valid UTF-8.
    EXPECT_EQ(label.get_text().substr(0, 2), "ab");
}

TEST(AccessKeyLabel, AccessKeyFocusesTheBuddyAndPressesNothing)
{
    TestForm form;
    form.label.setCaption("&Premi qui");
    ASSERT_TRUE(showAndWait(form));
    // The focus starts away from the buddy, so that finding it on OK afterwards can only come from
    // the key.
    form.other.grab_focus();
    pressKeyAndDrain(form, GDK_KEY_p, GDK_MOD1_MASK);
    EXPECT_EQ(form.get_focus(), &form.ok);
    // A button's own mnemonic would click it. Through the label the button gets the focus and
    // nothing more.
    EXPECT_EQ(form.okClicks, 0);
    EXPECT_TRUE(form.get_visible());
}

TEST(AccessKeyLabel, KeepsItsPlaceWhateverTheTextsLength)
{
    TestForm form;
    std::string longText;
    // 1400 characters in all, far more than fits on one line of the label.
    for (int i = 0; i < 200; ++i)
        longText += "parola ";
    form.label.setCaption(longText);
    ASSERT_TRUE(showAndWait(form));
    // The place given in the form is 1200 by 600 twips, which is 80 by 40 pixels. The long text
    // must not widen or heighten it.
    EXPECT_EQ(form.label.get_allocated_width(), 80);
    EXPECT_EQ(form.label.get_allocated_height(), 40);
    // Wrapped at word boundaries to its width.
    EXPECT_GT(form.label.get_layout()->get_line_count(), 2);
    int width = 0;
    int height = 0;
    form.label.get_layout()->get_pixel_size(width, height);
    EXPECT_LE(width, 80);
}

// Esc must reach the cancel button from each control, the other button and the check box included.
// One form serves all three rounds, so the count for OK goes back to 0 each time, while the count
// for the other button must stay 0 throughout.
TEST(FormDialog, EscPressesTheCancelButton)
{
    TestForm form;
    ASSERT_TRUE(showAndWait(form));
    for (Gtk::Widget *focus : std::vector<Gtk::Widget *>{&form.ok, &form.other, &form.check}) {
        form.okClicks = 0;
        focus->grab_focus();
        pressKeyAndDrain(form, GDK_KEY_Escape);
        EXPECT_EQ(form.okClicks, 1);
        EXPECT_EQ(form.otherClicks, 0);
    }
}

TEST(FormDialog, EnterPressesTheDefaultUnlessTheFocusIsOnAnotherButton)
{
    // Each row gives a key, the control with the focus and the clicks expected. With the focus on
    // the other button, Enter clicks that one and not the default; on the check box, which is a
    // button to GTK too, it still goes to the default.
    const struct {
        guint key;
        int focus; // 0 ok, 1 other, 2 check
        int okClicks;
        int otherClicks;
    } cases[] = {
        {GDK_KEY_Return, 0, 1, 0},   {GDK_KEY_Return, 1, 0, 1},   {GDK_KEY_Return, 2, 1, 0},
        {GDK_KEY_KP_Enter, 0, 1, 0}, {GDK_KEY_KP_Enter, 1, 0, 1}, {GDK_KEY_KP_Enter, 2, 1, 0},
    };
    for (const auto &c : cases) {
        // A new form for each row, so the counts start at 0 and no focus is carried over from the
        // row before.
        TestForm form;
        ASSERT_TRUE(showAndWait(form));
        // The order must match the numbers in the table: 0, 1 and 2 index this array.
        Gtk::Widget *focus[] = {&form.ok, &form.other, &form.check};
        focus[c.focus]->grab_focus();
        const bool checked = form.check.get_active();
        pressKeyAndDrain(form, c.key);
        EXPECT_EQ(form.okClicks, c.okClicks) << c.key << " focus " << c.focus;
        EXPECT_EQ(form.otherClicks, c.otherClicks) << c.key << " focus " << c.focus;
        // Enter on a check box must not toggle it, only press the default.
        EXPECT_EQ(form.check.get_active(), checked);
    }
}

TEST(FormDialog, TabGoesRoundTheTabOrder)
{
    TestForm form;
    ASSERT_TRUE(showAndWait(form));
    form.ok.grab_focus();
    // Starting from OK, the third Tab wraps from the check box back to OK, and the fourth shows
    // that the round goes on.
    Gtk::Widget *expected[] = {&form.other, &form.check, &form.ok, &form.other};
    for (Gtk::Widget *next : expected) {
        pressKeyAndDrain(form, GDK_KEY_Tab);
        EXPECT_EQ(form.get_focus(), next);
    }
    // X sends Shift+Tab as the key ISO_Left_Tab, so a plain Tab with Shift would not be what a
    // keyboard produces. Going back from the other button gives OK, then wraps to the check box.
    pressKeyAndDrain(form, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(form.get_focus(), &form.ok);
    pressKeyAndDrain(form, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
    EXPECT_EQ(form.get_focus(), &form.check);
}

// The one tab order of the forms: a control that holds others is gone through inside, in its
// own order, forwards and backwards, and the order goes round.
class FormWithAStrip : public FormDialog {
public:
    Gtk::Button first{"Primo"};
    Gtk::Box strip{Gtk::ORIENTATION_HORIZONTAL, 0};
    Gtk::Button left{"Sinistra"};
    Gtk::Button right{"Destra"};
    Gtk::Button last{"Ultimo"};

    FormWithAStrip()
        : FormDialog("Prova", 4000, 2000, Border::Sizeable)
    {
        strip.pack_start(left);
        strip.pack_start(right);
        client().place(first, {120, 120, 1215, 375});
        client().place(strip, {120, 600, 2500, 375});
        client().place(last, {120, 1200, 1215, 375});
        // The order names the strip and not its two buttons: the form has to find these inside it.
        setTabOrder({&first, &strip, &last});
        show_all_children();
    }
};

TEST(FormDialog, TabGoesIntoAControlThatHoldsOthersAndRound)
{
    FormWithAStrip form;
    ASSERT_TRUE(showAndWait(form));
    giveFocus(form);
    form.first.grab_focus();
    // The strip counts as two stops, left then right, before the order moves on to the last button
    // and wraps to the first.
    const std::vector<Gtk::Widget *> forwards = {&form.left, &form.right, &form.last, &form.first,
                                                 &form.left};
    for (Gtk::Widget *next : forwards) {
        pressKeyAndDrain(form, GDK_KEY_Tab);
        EXPECT_EQ(form.get_focus(), next) << next->get_name();
    }
    // The forward round ended on the left button, so the first step back leaves the strip. Coming
    // in again from behind must land on the right button, the strip's last, and not on its left
    // one.
    const std::vector<Gtk::Widget *> backwards = {&form.first, &form.last, &form.right};
    for (Gtk::Widget *next : backwards) {
        pressKeyAndDrain(form, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
        EXPECT_EQ(form.get_focus(), next) << next->get_name();
    }
}

TEST(FormDialog, AccessKeysPressButtonsAndToggleCheckBoxes)
{
    TestForm form;
    ASSERT_TRUE(showAndWait(form));
    // GTK presses a button for a moment before it clicks.
    pressKeyAndDrain(form, GDK_KEY_a, GDK_MOD1_MASK);
    // The click comes some time after the key, so the test waits for its effect instead of
    // checking at once.
    EXPECT_TRUE(waitUntil([&] { return form.otherClicks == 1; }));
    pressKeyAndDrain(form, GDK_KEY_c, GDK_MOD1_MASK);
    EXPECT_TRUE(waitUntil([&] { return form.check.get_active(); }));
    // The same key a second time clears the box again: the access key toggles and does not merely
    // set.
    pressKeyAndDrain(form, GDK_KEY_c, GDK_MOD1_MASK);
    EXPECT_TRUE(waitUntil([&] { return !form.check.get_active(); }));
    EXPECT_EQ(form.okClicks, 0);
}

TEST(FormDialog, CloseBoxUnloads)
{
    TestForm form;
    ASSERT_TRUE(showAndWait(form));
    GdkEvent *event = gdk_event_new(GDK_DELETE);
    // gdk_event_free() drops a reference to the event's window. Without the extra one taken here,
    // the form would lose a reference that it still relies on.
    event->any.window = GDK_WINDOW(g_object_ref(form.get_window()->gobj()));
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_FALSE(form.get_visible());
    EXPECT_TRUE(form.unloaded());
    // OK is the cancel button, yet the close box must unload the form without pressing it, unlike
    // Esc.
    EXPECT_EQ(form.okClicks, 0);
}

TEST(FormDialog, ClientAreaHasTheStoredSize)
{
    TestForm form;
    ASSERT_TRUE(showAndWait(form));
    // 3000 by 2000 twips is 200 by 133 pixels, as 2000 / 15 = 133.3 loses its fraction.
    EXPECT_EQ(form.get_allocated_width(), 200);
    EXPECT_EQ(form.get_allocated_height(), 133);
    EXPECT_EQ(form.get_title(), "Prova");
}

TEST(PictureBox, DrawsBorderBackgroundAndPicture)
{
    // A 4 x 4 picture: red, with a transparent pixel at its top-left corner.
    const auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 4, 4);
    // The fill colour is in RGBA order, so this is opaque red. Byte 3 of the pixel data is the
    // alpha of the top-left pixel, and setting it to 0 makes that pixel transparent.
    picture->fill(0xFF0000FF);
    picture->get_pixels()[3] = 0;
    PictureBox box(picture, Gdk::RGBA("rgb(192,192,192)"));
    Gtk::Window window;
    window.add(box);
    box.set_size_request(20, 20);
    // A window that can't be resized takes the size its content asks for, so the box is 20 by 20
    // pixels and 19 is its last row and column.
    window.set_resizable(false);
    box.show();
    ASSERT_TRUE(showAndWait(window));
    const auto shot = test::picture(box);
    // The border is two pixels wide, dark at the top left and light at the bottom right. The
    // inside therefore starts at 2, 2, and the 4 x 4 picture covers 2 to 5 both ways.
    EXPECT_EQ(pixel(shot, 0, 0), (Rgb{128, 128, 128}));
    EXPECT_EQ(pixel(shot, 1, 1), (Rgb{64, 64, 64}));
    EXPECT_EQ(pixel(shot, 19, 19), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(shot, 18, 18), (Rgb{192, 192, 192}));
    EXPECT_EQ(pixel(shot, 2, 2), (Rgb{192, 192, 192})); // the transparent ground
    EXPECT_EQ(pixel(shot, 3, 2), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(shot, 5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(shot, 6, 6), (Rgb{192, 192, 192})); // drawn at its own size
    EXPECT_TRUE(box.get_can_focus());
    // Controls in the client are placed from inside the border.
    Gtk::Label label("x");
    // This is 1, 2 in pixels, 16 by 16. With the two pixels of border added, the label has to
    // appear at 3, 4 in the box.
    box.client().place(label, {15, 30, 240, 240});
    label.show();
    ASSERT_TRUE(waitUntil([&] { return label.get_allocated_width() == 16; }));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(label.translate_coordinates(box, 0, 0, x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

// A control whose drawing reaches past its place, as a shadow does. It draws on its parent's
// window, as the parts of a combo box do.
class Overhanging : public Gtk::Label {
protected:
    void on_size_allocate(Gtk::Allocation &allocation) override
    {
        Gtk::Label::on_size_allocate(allocation);
        // The clip is the area GTK takes the control to draw on. It is widened after the base
        // class has done its allocation, so that this wider one is what stays.
        Gtk::Allocation clip = allocation;
        clip.set_width(allocation.get_width() + 10);
        set_clip(clip);
    }
};

// A control reaching past the client area's edge does not make a change elsewhere redraw the
// whole window, whether or not the control was laid out again since the last change.
TEST(TwipsFixed, AChangeBesideAControlReachingPastTheEdgeRedrawsOnlyWhatChanged)
{
    Gtk::Window window;
    TwipsFixed client;
    client.set_size_request(200, 100);
    window.add(client);
    Overhanging overhanging;
    // The control ends exactly at the client's right edge, 180 + 20 = 200, so its clip reaches to
    // 210, ten pixels past it.
    client.place(overhanging, {pixelsToTwips(180), 0, pixelsToTwips(20), pixelsToTwips(20)});
    Gtk::Label label("a");
    client.place(label, {0, pixelsToTwips(60), pixelsToTwips(100), pixelsToTwips(20)});
    // Tests running beside this one open their windows at the screen's top left corner, or at
    // its centre: one that covers this window and goes away has it drawn again, whole.
    window.move(1000, 850);
    // GDK reports visibility changes only for windows that ask for them, and the cover check below
    // depends on these events.
    window.add_events(Gdk::VISIBILITY_NOTIFY_MASK);
    window.show_all();
    ASSERT_TRUE(showAndWait(window));

    // The window's part that is drawn from the change until the label has been drawn again;
    // none when another window covered this one or stopped covering it meanwhile.
    const auto drawnAfter = [&](const std::function<void()> &change) {
        // Starts empty. The first part drawn replaces it and later ones are joined to it, so it
        // ends as the rectangle around everything drawn.
        Gdk::Rectangle drawn;
        bool labelDrawn = false;
        bool covered = false;
        // Connected to run before the window's own drawing, while the clip is still the part to be
        // redrawn. Returning false lets the drawing go on to the controls.
        sigc::connection windowSeen = window.signal_draw().connect(
            [&](const Cairo::RefPtr<Cairo::Context> &cr) {
                double x1 = 0;
                double y1 = 0;
                double x2 = 0;
                double y2 = 0;
                cr->get_clip_extents(x1, y1, x2, y2);
                const Gdk::Rectangle part(int(x1), int(y1), int(x2 - x1), int(y2 - y1));
                drawn = drawn.has_zero_area() ? part : drawn.join(part);
                return false;
            },
            false);
        sigc::connection labelSeen =
            label.signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context> &) {
                labelDrawn = true;
                return false;
            });
        sigc::connection coverSeen =
            window.signal_visibility_notify_event().connect([&](GdkEventVisibility *) {
                covered = true;
                return false;
            });
        change();
        EXPECT_TRUE(waitUntil([&] { return labelDrawn; }));
        // The handlers hold references to this function's locals, so all three must be gone before
        // it returns.
        windowSeen.disconnect();
        labelSeen.disconnect();
        coverSeen.disconnect();
        return covered ? std::nullopt : std::optional(drawn);
    };
    // The first change after the window shows may draw it whole, once.
    drawnAfter([&] { label.set_text("b"); });
    // Plain change, change after a new layout of the overhanging control, then plain again, to see
    // that the layout leaves nothing behind.
    for (const bool laidOutAgain : {false, true, false}) {
        std::optional<Gdk::Rectangle> drawn;
        // An attempt spoilt by another window gives no rectangle and is repeated, up to 20 times.
        for (int attempt = 0; attempt < 20 && !drawn; ++attempt) {
            // The new layout gets a round of its own, so that its redraw isn't counted in the
            // measured one. The label is redrawn with it because drawnAfter() waits for the label
            // and would otherwise time out.
            if (laidOutAgain && !drawnAfter([&] {
                    overhanging.queue_resize();
                    label.queue_draw();
                }))
                continue;
            drawn = drawnAfter([&] { label.set_text(label.get_text() + "c"); });
        }
        ASSERT_TRUE(drawn) << "another window came and went over this one at every attempt";
        // The label's place: from 60 down, and up to its 100 pixels across.
        EXPECT_GE(drawn->get_y(), 60) << laidOutAgain;
        // A redraw of the whole window would start at 0 and reach 200 across, failing both checks.
        EXPECT_LE(drawn->get_x() + drawn->get_width(), 100) << laidOutAgain;
    }
}

Gtk::MessageDialog *openMessageBox()
{
    // The box is found by its widget name among the program's windows, since GtkMessageBox keeps
    // its dialog to itself. While none is visible the result is null, which the caller takes as
    // not yet open.
    for (Gtk::Window *window : Gtk::Window::list_toplevels()) {
        if (window->get_name() == GtkMessageBox::WidgetName && window->get_visible())
            return dynamic_cast<Gtk::MessageDialog *>(window);
    }
    return nullptr;
}

// What a message box showed, copied while it was open, as the dialog may be gone afterwards. The
// flags start as the opposite of what the tests expect, so one that was never filled in fails.
struct SeenBox {
    std::string title;
    std::string text;
    bool markup = true;
    bool modal = false;
    Gtk::Window *parent = nullptr;
    std::vector<std::string> buttons;
    bool image = true;
    struct {
        int x, y;
    } centre{};
    PixelRect place{};
};

// Shows the box, notes what it shows, and presses its OK button.
SeenBox showAndPressOk(GtkMessageBox &box, const std::string &text)
{
    SeenBox seen;
    bool done = false;
    // show() blocks until the box is answered, so the reading is done by a timer that runs in the
    // meantime. It returns true to try again in 10 ms until the dialog is mapped, since its place
    // on the screen means nothing before that.
    sigc::connection poll = Glib::signal_timeout().connect(
        [&] {
            Gtk::MessageDialog *dialog = openMessageBox();
            if (!dialog || !dialog->get_mapped())
                return true;
            seen.title = dialog->get_title();
            seen.markup = dialog->property_use_markup();
            seen.text = dialog->property_text().get_value();
            seen.modal = dialog->get_modal();
            seen.parent = dialog->get_transient_for();
            const PixelRect place = WindowState::clientArea(*dialog);
            seen.centre = {place.x + place.width / 2, place.y + place.height / 2};
            seen.place = place;
            seen.image = dialog->get_image() && dialog->get_image()->get_visible();
            for (Gtk::Widget *child : dialog->get_action_area()->get_children()) {
                if (auto *button = dynamic_cast<Gtk::Button *>(child);
                    button && button->get_visible())
                    seen.buttons.push_back(button->get_label());
            }
            // Comes after all the reading, because the answer lets show() go on and close the
            // dialog.
            dialog->response(Gtk::RESPONSE_OK);
            done = true;
            return false;
        },
        10);
    box.show(text);
    // If no box ever opened, the timer would still be running with references to locals that are
    // about to go.
    poll.disconnect();
    EXPECT_TRUE(done);
    return seen;
}

TEST(GtkMessageBox, ModalOkAloneTitledPlainText)
{
    Gtk::Window owner;
    // In pixels this is 300 by 200 at 100, 80, so the centre is at 250, 180, the values checked at
    // the end.
    WindowState::placeClientArea(owner, {1500, 1200, 4500, 3000});
    ASSERT_TRUE(showAndWait(owner));
    // The box is centred on where the owner is when it opens, so the owner must have arrived
    // first.
    ASSERT_TRUE(waitUntil([&] { return WindowState::clientArea(owner).x == 100; }));
    GtkMessageBox box("Trelvane", &owner);
    const SeenBox seen = showAndPressOk(box, "<b>Attenzione</b> & altro");
    EXPECT_EQ(seen.title, "Trelvane");
    EXPECT_EQ(seen.text, "<b>Attenzione</b> & altro");
    EXPECT_FALSE(seen.markup);
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.image);
    // The underscore is GTK's mnemonic mark, as the label is read unconverted.
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"_OK"});
    EXPECT_EQ(seen.parent, &owner);
    // Centred to the pixel, give or take the half pixel of an odd size.
    EXPECT_LE(std::abs(seen.centre.x - (100 + 150)), 1);
    EXPECT_LE(std::abs(seen.centre.y - (80 + 100)), 1);
}

TEST(GtkMessageBox, OpensOverTheModalWindowThatAsked)
{
    Gtk::Window owner;
    ASSERT_TRUE(showAndWait(owner));
    Gtk::Window modal;
    modal.set_transient_for(owner);
    modal.set_modal(true);
    ASSERT_TRUE(showAndWait(modal));
    GtkMessageBox box("Trelvane", &owner);
    // The box was given the owner, but a parent that is blocked by a modal window would leave the
    // box behind that window.
    EXPECT_EQ(showAndPressOk(box, "x").parent, &modal);
}

TEST(GtkMessageBox, ForgetsAnOwnerThatWentAway)
{
    GtkMessageBox box("Trelvane");
    {
        Gtk::Window owner;
        // The owner is destroyed at the end of this block while the box lives on. A pointer kept
        // past that point would dangle when the box is shown.
        box.setOwner(&owner);
    }
    const SeenBox seen = showAndPressOk(box, "senza finestra");
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_EQ(seen.text, "senza finestra");
}

// A text that quotes a line of megabytes from a file (a settings file of garbage, say) shows
// at once, within the screen, and only as text.
TEST(GtkMessageBox, ALongLineStaysOnTheScreen)
{
    std::string line;
    // Multiplication comes before the remainder and both before the sum, so the characters run
    // through the 90 from '!' to 'z': '!', '(', '/' and so on. There is no blank among them to
    // wrap at, but '<' and '&' do occur.
    for (int i = 0; line.size() < 2 * 1024 * 1024; ++i)
        line += char('!' + i * 7 % 90);
    GtkMessageBox box("Trelvane");
    // A right-to-left override and a bell character stand before the line. Together they must
    // leave a single replacement character in the text shown.
    const SeenBox seen =
        showAndPressOk(box, "Impossibile leggere le impostazioni:\n\n\u202E\a" + line);
    const Glib::RefPtr<Gdk::Screen> screen = Gdk::Screen::get_default();
    EXPECT_LE(seen.place.width, screen->get_width());
    EXPECT_LE(seen.place.height, screen->get_height());
    EXPECT_GE(seen.place.x, 0);
    EXPECT_GE(seen.place.y, 0);
    // Without the zero-width spaces that let the long word wrap.
    std::string text = seen.text;
    // The zero-width space takes three bytes in UTF-8. They have to go before the count below,
    // which is of characters, with the closing ellipsis among the 2000.
    for (std::size_t at; (at = text.find("\u200B")) != std::string::npos;)
        text.erase(at, 3);
    EXPECT_EQ(g_utf8_strlen(text.c_str(), -1), 2000);
    EXPECT_TRUE(
        text.starts_with("Impossibile leggere le impostazioni:\n\n\uFFFD" + line.substr(0, 100)));
    EXPECT_TRUE(text.ends_with("\u2026"));
}

TEST(PlainText, LongWordsGetZeroWidthBreaks)
{
    const std::string zwsp = "\u200B";
    // A break follows the 64th character of a word even when nothing comes after it. 130
    // characters therefore split into 64, 64 and 2.
    EXPECT_EQ(PlainText::wrappable(std::string(64, 'a')), std::string(64, 'a') + zwsp);
    EXPECT_EQ(PlainText::wrappable(std::string(130, 'a')),
              std::string(64, 'a') + zwsp + std::string(64, 'a') + zwsp + "aa");
    // Characters, not bytes; a blank or a line break ends a word.
    std::string accents;
    for (int i = 0; i < 65; ++i)
        accents += "è";
    // Each è is two bytes, so 64 of them end at byte 128. Counting bytes would put the break after
    // the 32nd.
    EXPECT_EQ(PlainText::wrappable(accents), accents.substr(0, 128) + zwsp + "è");
    const std::string words = std::string(63, 'a') + " " + std::string(63, 'b') + "\n" +
                              std::string(63, 'c') + "\t" + std::string(63, 'd');
    // Each word is one short of 64, so the text comes back unchanged only if the blank, the line
    // break and the tab each start the count again.
    EXPECT_EQ(PlainText::wrappable(words), words);
}

TEST(WindowState, EmptyCaptionStaysEmpty)
{
    Gtk::Window window;
    WindowState::setCaption(window, "");
    ASSERT_TRUE(showAndWait(window));
    // The caption is kept in two properties, one in UTF-8 and the older WM_NAME, and neither may
    // hold a substitute for the empty text.
    EXPECT_EQ(textProperty(window, "_NET_WM_NAME", "UTF8_STRING"), std::string());
    EXPECT_EQ(textProperty(window, "WM_NAME", "STRING"), std::string());
    // This time the window is already shown, so the change has to reach the X server at once, tags
    // and all.
    WindowState::setCaption(window, "<b>Pagina</b>");
    EXPECT_EQ(textProperty(window, "_NET_WM_NAME", "UTF8_STRING"), "<b>Pagina</b>");
}

TEST(WindowState, SkipTaskbarIsOnTheXServer)
{
    for (const bool skip : {true, false}) {
        Gtk::Window window;
        // Set before the window is shown, so the state has to survive until the X window appears.
        // The false round makes sure the atom isn't there regardless.
        WindowState::setSkipTaskbar(window, skip);
        ASSERT_TRUE(showAndWait(window));
        EXPECT_EQ(hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"), skip);
    }
}

TEST(WindowState, ClientAreaAtItsPlaceWithoutWindowManager)
{
    Gtk::Window window;
    WindowState::placeClientArea(window, {1500, 1200, 6000, 4500});
    ASSERT_TRUE(showAndWait(window));
    // 1500, 1200, 6000, 4500 twips divided by 15. The move reaches the window some time after it
    // is shown, hence the wait.
    EXPECT_TRUE(waitUntil([&] {
        return WindowState::clientArea(window) == PixelRect{100, 80, 400, 300};
    })) << WindowState::clientArea(window).x
        << "," << WindowState::clientArea(window).y;
}

TEST(WindowState, CentredOverTheOwnerWithoutWindowManager)
{
    Gtk::Window owner;
    WindowState::placeClientArea(owner, {1500, 1200, 9600, 7200});
    ASSERT_TRUE(showAndWait(owner));
    Gtk::Window window;
    window.set_default_size(300, 200);
    window.set_transient_for(owner);
    WindowState::centreOver(window, owner);
    ASSERT_TRUE(showAndWait(window));
    EXPECT_TRUE(waitUntil([&] {
        // The owner is 640 by 480 at 100, 80. Across, 100 + (640 - 300) / 2 = 270; down, 80 + (480
        // - 200) / 2 = 220.
        return WindowState::clientArea(window) == PixelRect{270, 220, 300, 200};
    }));
}

TEST(FormsStyle, AppliesToFormsOnly)
{
    FormsStyle::install();
    // A second call must be harmless, as more than one user of the style may install it.
    FormsStyle::install();
    Gtk::Window plain;
    Gtk::Button plainButton("System Info...");
    plain.add(plainButton);
    Gtk::Window form;
    // Only this window is marked as a form. Both buttons have the same text, so a difference in
    // width can come only from the style.
    FormsStyle::addTo(form);
    Gtk::Button formButton("System Info...");
    form.add(formButton);
    plain.show_all();
    form.show_all();
    int minimum = 0;
    int plainWidth = 0;
    int formWidth = 0;
    plainButton.get_preferred_width(minimum, plainWidth);
    formButton.get_preferred_width(minimum, formWidth);
    EXPECT_LE(formWidth, 83);
    EXPECT_GT(plainWidth, formWidth);
}

TEST(FormsStyle, SheetsInstalledTogetherKeepTheirOrderAndGoOnTheScreenOnce)
{
    // Both sheets use the same selector, so neither is more specific and the order alone decides
    // between 200 and 300.
    static constexpr const char *Narrow = "#probe { min-width: 200px; }";
    static constexpr const char *Wide = "#probe { min-width: 300px; }";
    FormsStyle::install({Narrow, Wide});
    Gtk::Window window;
    Gtk::Button button;
    button.set_name("probe");
    window.add(button);
    window.show_all();
    // Read from the style, which GTK works out anew when asked after a change of sheets.
    const auto style = [&](const char *property) {
        int pixels = 0;
        // The list of properties ends with a null pointer; without it GTK would read on past the
        // arguments.
        gtk_style_context_get(button.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, property,
                              &pixels, nullptr);
        return pixels;
    };
    // The later sheet wins.
    EXPECT_GE(style("min-width"), 300);
    // Added again on its own, the earlier sheet would now come after the later one. A sheet
    // added after it shows when GTK has worked out the style again.
    EXPECT_TRUE(FormsStyle::addToScreen(Narrow));
    static constexpr const char *Tall = "#probe { min-height: 50px; }";
    EXPECT_TRUE(FormsStyle::addToScreen(Tall));
    // Once the height of 50 shows, the style has been worked out anew, so the width read next is
    // not a leftover from before.
    ASSERT_TRUE(waitUntil([&] { return style("min-height") == 50; }));
    EXPECT_GE(style("min-width"), 300);
}

} // namespace
