// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrowserKeys.h"

#include "forms/AccessKeyLabel.h"
#include "forms/ClientArea.h"
#include "forms/ComboPopupLimit.h"
#include "forms/KeyedToolbar.h"
#include "forms/Timer.h"
#include "forms/TwipsFixed.h"

#include <gtkmm/comboboxtext.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trelvane {

class FailureReporter;
class WebBrowserControl;
class frmFind;

// The main window: a toolbar, an address box and the web browser control, with the busy
// indication in the caption. Its controls are public, as the forms runtime's are; its state and
// handlers are its own.
class frmBrowser : public Gtk::Window {
public:
    // The control must outlive the window. Failures that leave a handler go to the reporter.
    frmBrowser(WebBrowserControl &browser, FailureReporter &reporter);
    // The window owns the control.
    frmBrowser(std::unique_ptr<WebBrowserControl> browser, FailureReporter &reporter);
    ~frmBrowser() override;

    std::string StartingAddress() const { return m_StartingAddress; }
    void setStartingAddress(const std::string &address) { m_StartingAddress = address; }

    // Raises the window's load event.
    void Load();

    // The window's style sheets, which it adds to the screen itself unless they are there
    // already (FormsStyle::install).
    static std::vector<const char *> styleSheets();

    static constexpr const char *HomeAddress = "it.wikipedia.org";
    static constexpr const char *BusyCaption = "Elaborazione in corso...";
    // The address box's opened list shows this many addresses at most, and scrolls.
    static constexpr int AddressListRows = 20;

    // The find window, once a shortcut has opened it.
    frmFind *findWindow() const { return m_find.get(); }
    // Whether the window is full screen now, as the window manager last reported it.
    bool isFullScreen() const { return m_fullScreen; }

private:
    std::unique_ptr<WebBrowserControl> m_ownedBrowser;

public:
    ClientArea client;
    KeyedToolbar tbToolBar;
    Timer timTimer;
    TwipsFixed picAddress;
    Gtk::ComboBoxText cboAddress;
    AccessKeyLabel lblAddress;
    WebBrowserControl &brwWebBrowser;

protected:
    bool on_focus(Gtk::DirectionType direction) override;

private:
    void createControls();
    void wireSignals();

    void Form_Load();
    void Form_Resize();
    void cboAddress_KeyPress(std::int16_t &KeyAscii);
    void cboAddress_Click();
    void tbToolBar_ButtonClick(ToolbarButton &Button);
    void timTimer_Timer();
    void brwWebBrowser_DownloadComplete();
    void UpdateAddressHistory(std::string url);

    void onClientAllocated();
    void onClientResized();
    bool onAddressKeyPress(GdkEventKey *event);
    void onAddressChanged();
    void onAddressTextChanged();
    void onPopupShownChanged();
    void onTick();
    bool onWindowKeyPress(GdkEventKey *event);
    bool pageHasTheFocus();
    bool isTabBackFromThePage(const GdkEventKey &event);
    bool isAltBackFromThePage(const GdkEventKey &event) const;
    bool onWindowKeyRelease(GdkEventKey *event);
    bool onPageKeyPress(GdkEventKey *event);
    bool onWindowStateChanged(GdkEventWindowState *event);
    void runCommand(BrowserCommand command);
    void clickToolbarButton(const char *key);
    void focusAddress();
    void openFind();
    void findStep(bool forward);
    void toggleFullScreen();
    void raiseAddressClick();
    void enableTimer();
    void showPage();
    void setCaption(const std::string &caption);
    // Until the first write the window's title is not ours: GTK shows the program's name.
    bool m_captionWritten = false;
    void setAddressText(const std::string &text);
    // Puts the address of the page shown back in the box.
    void restoreAddress();
    bool userIsEditingAddress() const;

    FailureReporter &m_reporter;

    std::string m_StartingAddress;
    std::int16_t SuppressNavigation = 0;

    bool m_resizePending = false;
    int m_clientWidth = -1;
    int m_clientHeight = -1;
    // The program is changing the address box: what it does there is neither typing nor a pick.
    bool m_programChangesAddress = false;
    // The text in the box was changed by the user since the program last set it.
    bool m_userEditedAddress = false;
    // What the program last put in the box.
    std::string m_programAddress;
    bool m_popupShown = false;
    // The list's popup has just closed: a selection that follows at once was picked from it.
    bool m_popupJustClosed = false;
    // A tick that keeps failing is reported once until the timer is enabled anew.
    bool m_tickFailureReported = false;
    std::unique_ptr<frmFind> m_find;
    bool m_fullScreen = false;
    // The print dialog runs its own loop: a second Ctrl+P in it must not open another.
    bool m_printing = false;
    // The last key that went to the page, a Tab, and which of the two moves it led to has been
    // made.
    struct PageTab {
        struct Key {
            guint32 time;
            guint16 keycode;
            guint state;
            friend bool operator==(const Key &, const Key &) = default;
        } key;
        bool pageMoved = false;
        bool windowMoves = false;
    };
    std::optional<PageTab> m_pageTab;
    // The server's time of the last release of Alt that the window has seen.
    std::optional<guint32> m_altReleased;
    // The time of the last such press handed back to the page's control.
    std::optional<guint32> m_altHandedBack;
    sigc::connection m_downloadComplete;
    sigc::connection m_navigateComplete;
    sigc::connection m_connectionSecurityChanged;
    ComboPopupLimit m_addressListLimit{cboAddress, AddressListRows};
};

} // namespace trelvane
