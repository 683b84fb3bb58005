// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application as a whole, on the real engine: what opens at start-up and on F1, and a page
// typed into the address box.
#include "FindWidget.h"
#include "KeyInput.h"
#include "TestHttpServer.h"
#include "WaitUntil.h"

#include "about/frmAbout.h"
#include "app/Application.h"
#include "browser/frmBrowser.h"
#include "forms/GtkMessageBox.h"
#include "tips/frmTip.h"
#include "web/WebEngine.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/label.h>
#include <gtkmm/messagedialog.h>

#include "X11Properties.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern "C" void trelvane_icons_register_resource(void);

using namespace trelvane;
using namespace trelvane::test;

namespace {

// The settings of this test program, named after it as the tip window names them.
std::filesystem::path settingsFile()
{
    const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
    return config / "tst_Application" / "tst_Application.conf";
}

void storeShowTips(const char *value)
{
    std::filesystem::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << "[Options]\nShow Tips at Startup=" << value << "\n";
}

// Runs the main loop until everything queued up to now, idle work included, has run.
void settle()
{
    bool done = false;
    Glib::signal_idle().connect_once([&] { done = true; }, Glib::PRIORITY_LOW + 100);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::error_code ignored;
        std::filesystem::remove(settingsFile(), ignored);
        setenv("TRELVANE_REGISTRY", (settingsFile().parent_path() / "registry.reg").c_str(), 1);
    }
};

} // namespace

TEST_F(ApplicationTest, TheTipWindowOpensOnItsOwnOnceTheBrowserWindowShows)
{
    Application app;
    app.start();
    EXPECT_TRUE(app.browserWindow().get_visible());
    ASSERT_TRUE(waitUntil([&] { return app.tipWindow() && app.tipWindow()->get_mapped(); }));
    frmTip &tip = *app.tipWindow();
    // A window of its own, with its own taskbar button: nobody owns it.
    EXPECT_EQ(tip.get_transient_for(), nullptr);
    // No tips file beside this test program: the instructions show.
    EXPECT_EQ(named<Gtk::Label>(tip, "lblTipText").get_text(),
              "Impossibile trovare il file SUGGERIM.TXT\r\n\r\nCreare un file di testo "
              "denominato SUGGERIM.TXT utilizzando il Blocco note e inserendo un suggerimento per "
              "ogni riga. Inserire il file nella stessa directory dell'applicazione. ");
    EXPECT_EQ(app.browserWindow().get_title(), "");
    // The first opening stored the setting.
    std::ifstream stored(settingsFile());
    const std::string text((std::istreambuf_iterator<char>(stored)), {});
    EXPECT_EQ(text, "[Options]\nShow Tips at Startup=1\n");
}

// The engine starts once the browser window has drawn its first frame: making its context
// probes the display's GL, which that frame does not need.
TEST_F(ApplicationTest, TheEngineStartsOnceTheBrowserWindowHasShown)
{
    Application app;
    std::optional<bool> startedAtMap;
    std::optional<bool> startedAtFirstFrame;
    app.browserWindow().signal_map().connect([&] { startedAtMap = app.engine().started(); });
    app.browserWindow().signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context> &) {
            if (!startedAtFirstFrame)
                startedAtFirstFrame = app.engine().started();
            return false;
        },
        false);
    app.start();
    ASSERT_TRUE(waitUntil([&] { return startedAtFirstFrame.has_value(); }));
    EXPECT_FALSE(startedAtMap.value_or(true));
    EXPECT_FALSE(*startedAtFirstFrame);
    EXPECT_TRUE(waitUntil([&] { return app.engine().started(); }));
}

TEST_F(ApplicationTest, NoTipWindowWhenTipsAreTurnedOff)
{
    storeShowTips("0");
    Application app;
    app.start();
    settle();
    EXPECT_TRUE(app.browserWindow().get_visible());
    EXPECT_EQ(app.tipWindow(), nullptr);
}

TEST_F(ApplicationTest, ClosingTheTipWindowLeavesTheBrowserWindow)
{
    Application app;
    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.tipWindow() && app.tipWindow()->get_mapped(); }));
    pressKeyAndDrain(*app.tipWindow(), GDK_KEY_Escape);
    ASSERT_TRUE(waitUntil([&] { return app.tipWindow() == nullptr; }));
    EXPECT_TRUE(app.browserWindow().get_visible());
}

TEST_F(ApplicationTest, F1OpensTheAboutWindowOverTheBrowserWindow)
{
    storeShowTips("0");
    Application app;
    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.browserWindow().get_mapped(); }));
    pressKeyAndDrain(app.browserWindow(), GDK_KEY_F1);
    ASSERT_TRUE(waitUntil([&] { return app.aboutWindow() && app.aboutWindow()->get_mapped(); }));
    frmAbout &about = *app.aboutWindow();
    EXPECT_EQ(about.get_transient_for(), &app.browserWindow());
    EXPECT_TRUE(about.get_modal());
    EXPECT_EQ(about.get_title(), "Informazioni su Trelvane");
    EXPECT_EQ(named<Gtk::Label>(about, "lblVersion").get_text(), "Versione 1.0.3");
    EXPECT_EQ(named<Gtk::Label>(about, "lblTitle").get_text(), "Trelvane");
    // A second F1 while it is open opens no second window.
    pressKeyAndDrain(app.browserWindow(), GDK_KEY_F1);
    EXPECT_EQ(app.aboutWindow(), &about);
    pressKeyAndDrain(about, GDK_KEY_Escape);
    ASSERT_TRUE(waitUntil([&] { return app.aboutWindow() == nullptr; }));
}

// The icon is given once the browser window shows; the windows that follow take it too.
TEST_F(ApplicationTest, TheBrowserTipAndAboutWindowsCarryTheApplicationsIcon)
{
    // The icons where the running program finds them: compiled in, under the resource path
    // that its GTK application adds to the icon theme.
    static const bool registered = [] {
        trelvane_icons_register_resource();
        Gtk::IconTheme::get_default()->add_resource_path("/org/trelvane/Trelvane/icons");
        return true;
    }();
    ASSERT_TRUE(registered);
    Application app;
    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.tipWindow() && app.tipWindow()->get_mapped(); }));
    settle();
    pressKeyAndDrain(app.browserWindow(), GDK_KEY_F1);
    ASSERT_TRUE(waitUntil([&] { return app.aboutWindow() && app.aboutWindow()->get_mapped(); }));
    EXPECT_EQ(app.browserWindow().get_icon_name(), Application::ApplicationId);
    const std::vector<unsigned long> icon = cardinalsProperty(app.browserWindow(), "_NET_WM_ICON");
    // Width, height, then that many pixels.
    ASSERT_GE(icon.size(), 2u);
    EXPECT_GT(icon[0], 0u);
    EXPECT_EQ(icon[0], icon[1]);
    EXPECT_EQ(cardinalsProperty(*app.tipWindow(), "_NET_WM_ICON"), icon);
    EXPECT_EQ(cardinalsProperty(*app.aboutWindow(), "_NET_WM_ICON"), icon);
    pressKeyAndDrain(*app.aboutWindow(), GDK_KEY_Escape);
    ASSERT_TRUE(waitUntil([&] { return app.aboutWindow() == nullptr; }));
}

// Answers each message box that opens while it lives, and notes its text.
class MessageBoxes {
public:
    MessageBoxes()
    {
        m_poll = Glib::signal_timeout().connect(
            [this] {
                for (Gtk::Window *window : Gtk::Window::list_toplevels()) {
                    auto *box = dynamic_cast<Gtk::MessageDialog *>(window);
                    if (box && window->get_name() == GtkMessageBox::WidgetName &&
                        window->get_mapped()) {
                        texts.push_back(box->property_text().get_value());
                        box->response(Gtk::RESPONSE_OK);
                    }
                }
                return true;
            },
            10);
    }
    ~MessageBoxes() { m_poll.disconnect(); }

    std::vector<std::string> texts;

private:
    sigc::connection m_poll;
};

TEST_F(ApplicationTest, AnInvalidRegistryFileGivesTheOneMessageOfSystemInfo)
{
    storeShowTips("0");
    std::ofstream(std::getenv("TRELVANE_REGISTRY"))
        << "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n"
           "\"PATH\"=\"/usr/bin/x\r\n";
    Application app;
    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.browserWindow().get_mapped(); }));
    pressKeyAndDrain(app.browserWindow(), GDK_KEY_F1);
    ASSERT_TRUE(waitUntil([&] { return app.aboutWindow() && app.aboutWindow()->get_mapped(); }));
    MessageBoxes boxes;
    testing::internal::CaptureStderr();
    named<Gtk::Button>(*app.aboutWindow(), "cmdSysInfo").clicked();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{
                               "Informazioni di sistema non disponibili in questo momento"});
    // Why goes to whoever looks after the file.
    EXPECT_NE(said.find("riga 3: virgolette non chiuse"), std::string::npos) << said;
    pressKeyAndDrain(*app.aboutWindow(), GDK_KEY_Escape);
    ASSERT_TRUE(waitUntil([&] { return app.aboutWindow() == nullptr; }));
}

TEST_F(ApplicationTest, AnAddressTypedIntoTheBoxLoadsAndTheCaptionShowsItsTitle)
{
    storeShowTips("0");
    TestHttpServer server;
    server.addPage("/a.html", "<html><head><title>Pagina A</title></head><body>A</body></html>");
    Application app;
    app.start();
    frmBrowser &browser = app.browserWindow();
    ASSERT_TRUE(waitUntil([&] { return browser.get_mapped(); }));
    auto &box = named<Gtk::ComboBoxText>(browser, "cboAddress");
    box.get_entry()->grab_focus();
    box.get_entry()->set_text(server.typed("/a.html"));
    pressKeyAndDrain(browser, GDK_KEY_Return);
    ASSERT_TRUE(waitUntil([&] { return browser.get_title() == "Pagina A"; }));
    // The visited address heads the list.
    ASSERT_TRUE(waitUntil([&] { return box.get_model()->children().size() == 1; }));
    Glib::ustring first;
    box.get_model()->children().begin()->get_value(0, first);
    EXPECT_EQ(first, server.url("/a.html"));
    // Enter confirmed the address: the keyboard went to the page, and the box shows where the
    // load led.
    EXPECT_FALSE(box.get_entry()->is_focus());
    EXPECT_EQ(box.get_entry()->get_text(), server.url("/a.html"));
}
