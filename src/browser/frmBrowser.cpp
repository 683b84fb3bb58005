// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmBrowser.h"

#include "ConnectionIcon.h"
#include "failure/FailureModes.h"
#include "failure/FailureReporter.h"
#include "forms/FocusReturn.h"
#include "forms/FormsStyle.h"
#include "forms/ReadableAddress.h"
#include "forms/WindowState.h"
#include "frmFind.h"
#include "web/PageSearch.h"
#include "web/WebBrowserControl.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/entry.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace trelvane {

namespace {

namespace icons {
#include "icons/back.xpm"
#include "icons/forward.xpm"
#include "icons/home.xpm"
#include "icons/refresh.xpm"
#include "icons/search.xpm"
#include "icons/stop.xpm"
} // namespace icons

constexpr std::int16_t Enter = 13;
constexpr std::int16_t LineFeed = 10;
constexpr std::int16_t Escape = 27;

struct ButtonSettings {
    const char *key;
    const char *toolTip;
    const char *const *image;
};

constexpr ButtonSettings ToolbarButtons[] = {
    {"Back", "Indietro", icons::back},   {"Forward", "Avanti", icons::forward},
    {"Stop", "Interrompi", icons::stop}, {"Refresh", "Aggiorna", icons::refresh},
    {"Home", "Home", icons::home},       {"Search", "Cerca", icons::search},
};

Glib::RefPtr<Gdk::Pixbuf> toolbarImage(const char *const *xpm)
{
    // The image list's mask colour, light grey, is drawn transparent.
    return Gdk::Pixbuf::create_from_xpm_data(xpm)->add_alpha(true, 192, 192, 192);
}

// The character code that a key press types, as the address box's key-press event hands it
// over; keys that type nothing raise no key-press event. As on Windows, Alt with a key types
// nothing, Ctrl+Enter types a line feed and Ctrl with a letter its control character.
std::optional<std::int16_t> typedCharacter(const GdkEventKey &event)
{
    if (event.state & GDK_MOD1_MASK)
        return std::nullopt;
    const bool control = event.state & GDK_CONTROL_MASK;
    switch (event.keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return control ? LineFeed : Enter;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
        return std::nullopt;
    default:
        break;
    }
    gunichar c = gdk_keyval_to_unicode(event.keyval);
    if (c == 0)
        return std::nullopt;
    if (control) {
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c >= '@' && c <= '_')
            return std::int16_t(c - '@');
        return std::nullopt;
    }
    // The code is a 16-bit unit: past the first plane, the first of the surrogate pair.
    if (c > 0xFFFF)
        c = 0xD800 + ((c - 0x10000) >> 10);
    return std::int16_t(std::uint16_t(c));
}

// The stored heights: a 540-twip toolbar (36 pixels) with 24-pixel images, and a 315-twip
// address box (21 pixels) in a 675-twip strip. The theme would fade each change of the address
// box's look over 200 ms, a frame of the window every 16 ms: its focus leaving for the page at
// Enter, its list's button enabled by a first address, at each load's end.
constexpr const char *Css = R"css(
#frmBrowser #tbToolBar { padding: 1px; }
#frmBrowser #cboAddress entry { min-height: 0; padding-top: 2px; padding-bottom: 2px; }
#frmBrowser #cboAddress button { min-height: 0; padding: 0 2px; }
#frmBrowser #cboAddress, #frmBrowser #cboAddress * { transition: none; }
)css";

// Runs its action however the scope ends, a failure included.
template <typename Action> class OnExit {
public:
    explicit OnExit(Action action)
        : m_action(std::move(action))
    {
    }
    ~OnExit() { m_action(); }
    OnExit(const OnExit &) = delete;
    OnExit &operator=(const OnExit &) = delete;

private:
    Action m_action;
};

// The shortcut of a key press. On a layout that types no Latin letters, a letter key's
// shortcut is that of its letter in the first layout, as with GTK's own accelerators.
BrowserCommand shortcutOf(const GdkEventKey &event)
{
    const auto state = GdkModifierType(event.state);
    const BrowserCommand command = BrowserKeys::command(event.keyval, state);
    if (command != BrowserCommand::None || event.group == 0)
        return command;
    guint keyval = 0;
    if (!gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                                             event.hardware_keycode, state, 0, &keyval, nullptr,
                                             nullptr, nullptr))
        return command;
    return BrowserKeys::command(keyval, state);
}

float nonNegative(double twips)
{
    return float(std::max(0.0, twips));
}

// The box's arrow opens its list with a click or Alt+Down; it is no tab stop of its own.
void noTabStopsInside(GtkWidget *widget, gpointer)
{
    if (GTK_IS_TOGGLE_BUTTON(widget))
        gtk_widget_set_can_focus(widget, FALSE);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), noTabStopsInside, nullptr);
}

// Placing a child asks for a new layout even when nothing changed: a resize handler that did
// so would run again after every layout.
void placeIfChanged(TwipsFixed &container, Gtk::Widget &child, const TwipsRect &rect)
{
    if (child.get_parent() != &container || !(container.geometry(child) == rect))
        container.place(child, rect);
}

// A key with no time of the server's (an event of the program's own) is of now.
bool isAltWithServerTime(const GdkEventKey &event)
{
    return (event.keyval == GDK_KEY_Alt_L || event.keyval == GDK_KEY_Alt_R) &&
           event.time != GDK_CURRENT_TIME;
}

} // namespace

std::vector<const char *> frmBrowser::styleSheets()
{
    return {Css, ConnectionIcon::styleSheet()};
}

frmBrowser::frmBrowser(WebBrowserControl &browser, FailureReporter &reporter)
    : timTimer(5, [this] { onTick(); })
    , cboAddress(true)
    , lblAddress("&Indirizzo:")
    , brwWebBrowser(browser)
    , m_reporter(reporter)
{
    set_name("frmBrowser");
    FormsStyle::install();
    FormsStyle::addToScreen(Css);
    ConnectionIcon::prepare(*cboAddress.get_entry());
    FormsStyle::addTo(*this);
    WindowState::setCaption(*this, "");
    // The stored client area: 6540 x 5130 twips, 3060 twips from the left and 3345 from the top.
    WindowState::placeClientArea(*this, {3060, 3345, 6540, 5130});
    WindowState::setSkipTaskbar(*this, true);
    // The page's print dialog and file chooser are GTK's own windows.
    FocusReturn::handBackFromDialogsOver(*this);
    set_resizable(true);
    createControls();
    wireSignals();
}

frmBrowser::frmBrowser(std::unique_ptr<WebBrowserControl> browser, FailureReporter &reporter)
    : frmBrowser(*browser, reporter)
{
    m_ownedBrowser = std::move(browser);
}

frmBrowser::~frmBrowser()
{
    timTimer.setEnabled(false);
    m_find.reset();
    m_downloadComplete.disconnect();
    m_navigateComplete.disconnect();
    m_connectionSecurityChanged.disconnect();
}

void frmBrowser::createControls()
{
    client.set_name("client");

    tbToolBar.set_name("tbToolBar");
    tbToolBar.set_icon_size(Gtk::ICON_SIZE_LARGE_TOOLBAR);
    for (const ButtonSettings &button : ToolbarButtons)
        tbToolBar.addButton(button.key, button.toolTip, toolbarImage(button.image));
    client.place(tbToolBar, {0, 0, 6540, 540});

    picAddress.set_name("picAddress");
    client.place(picAddress, {0, 540, 6540, 675});

    cboAddress.set_name("cboAddress");
    gtk_container_forall(GTK_CONTAINER(cboAddress.gobj()), noTabStopsInside, nullptr);
    setAddressText("Combo1");
    picAddress.place(cboAddress, {45, 300, 3795, 315});

    lblAddress.set_name("lblAddress");
    // The box itself takes no focus: its text does.
    lblAddress.setBuddy(*cboAddress.get_entry());
    picAddress.place(lblAddress, {45, 60, 3075, 255});

    client.place(brwWebBrowser.widget(), {50, 1215, 5393, 3734});

    // Tab indexes 0 to 4: the page, the label (which takes no focus), the address box, the
    // toolbar, the address strip (which holds the label and the box).
    client.setTabOrder({&brwWebBrowser.widget(), &picAddress, &tbToolBar});

    add(client);
    client.show_all();
}

void frmBrowser::wireSignals()
{
    client.signal_size_allocate().connect([this](Gtk::Allocation &) { onClientAllocated(); }, true);

    Gtk::Entry &entry = *cboAddress.get_entry();
    entry.signal_key_press_event().connect(sigc::mem_fun(*this, &frmBrowser::onAddressKeyPress),
                                           false);
    entry.signal_changed().connect(sigc::mem_fun(*this, &frmBrowser::onAddressTextChanged));
    cboAddress.signal_changed().connect(sigc::mem_fun(*this, &frmBrowser::onAddressChanged));
    cboAddress.property_popup_shown().signal_changed().connect(
        sigc::mem_fun(*this, &frmBrowser::onPopupShownChanged));
    // The wheel over the box would step through its list: it does nothing there.
    cboAddress.signal_scroll_event().connect([](GdkEventScroll *) { return true; }, false);

    // Shortcuts come before the focused control sees the key, and before access keys.
    signal_key_press_event().connect(sigc::mem_fun(*this, &frmBrowser::onWindowKeyPress), false);
    signal_key_release_event().connect(sigc::mem_fun(*this, &frmBrowser::onWindowKeyRelease),
                                       false);
    // A closed window's page runs no more, though the program may go on (downloads).
    signal_hide().connect([this] { atHandlerEdge(m_reporter, [this] { brwWebBrowser.close(); }); });
    signal_window_state_event().connect(sigc::mem_fun(*this, &frmBrowser::onWindowStateChanged),
                                        false);
    // What reaches the control's widget is a key that the page has left unused.
    brwWebBrowser.widget().signal_key_press_event().connect(
        sigc::mem_fun(*this, &frmBrowser::onPageKeyPress), false);

    tbToolBar.signal_ButtonClick().connect([this](ToolbarButton &button) {
        atHandlerEdge(m_reporter, [&] { tbToolBar_ButtonClick(button); });
    });

    m_downloadComplete = brwWebBrowser.signal_DownloadComplete().connect(sigc::track_obj(
        [this] { atHandlerEdge(m_reporter, [this] { brwWebBrowser_DownloadComplete(); }); },
        *this));
    // Every completed top-level load updates the address history.
    m_navigateComplete = brwWebBrowser.signal_NavigateComplete().connect(sigc::track_obj(
        [this](const std::string &url) {
            atHandlerEdge(m_reporter, [&] { UpdateAddressHistory(url); });
        },
        *this));
    m_connectionSecurityChanged =
        brwWebBrowser.signal_connectionSecurityChanged().connect(sigc::track_obj(
            [this] {
                atHandlerEdge(m_reporter, [this] {
                    ConnectionIcon::show(*cboAddress.get_entry(),
                                         brwWebBrowser.connectionSecurity());
                });
            },
            *this));
}

void frmBrowser::Load()
{
    atHandlerEdge(m_reporter, [this] { Form_Load(); });
}

void frmBrowser::onClientAllocated()
{
    // Placing controls from inside the allocation would queue a new layout that GTK drops:
    // the resize event runs right after it instead.
    if (m_resizePending)
        return;
    m_resizePending = true;
    Glib::signal_idle().connect_once(sigc::track_obj(
                                         [this] {
                                             m_resizePending = false;
                                             onClientResized();
                                         },
                                         *this),
                                     Glib::PRIORITY_HIGH_IDLE);
}

void frmBrowser::onClientResized()
{
    const int width = client.get_allocated_width();
    const int height = client.get_allocated_height();
    if (width == m_clientWidth && height == m_clientHeight)
        return;
    m_clientWidth = width;
    m_clientHeight = height;
    // Both strips are aligned to the top edge: their widths follow the client width.
    const float clientWidth = pixelsToTwips(width);
    for (Gtk::Widget *strip :
         {static_cast<Gtk::Widget *>(&tbToolBar), static_cast<Gtk::Widget *>(&picAddress)}) {
        TwipsRect rect = client.geometry(*strip);
        rect.width = clientWidth;
        placeIfChanged(client, *strip, rect);
    }
    atHandlerEdge(m_reporter, [this] { Form_Resize(); });
}

bool frmBrowser::onAddressKeyPress(GdkEventKey *event)
{
    const std::optional<std::int16_t> typed = typedCharacter(*event);
    if (!typed)
        return false;
    std::int16_t KeyAscii = *typed;
    atHandlerEdge(m_reporter, [&] { cboAddress_KeyPress(KeyAscii); });
    if (KeyAscii == Enter) {
        // The address is confirmed: the end of its load may show the address it led to.
        m_userEditedAddress = false;
        showPage();
    }
    if (KeyAscii == Escape) {
        // As in other browsers: what was typed goes, the shown page's address comes back, and
        // the keyboard goes to the page.
        atHandlerEdge(m_reporter, [this] { restoreAddress(); });
        showPage();
        return true;
    }
    // The key goes on to the box's own handling.
    return false;
}

void frmBrowser::onAddressTextChanged()
{
    if (!m_programChangesAddress)
        m_userEditedAddress = true;
}

void frmBrowser::onAddressChanged()
{
    if (cboAddress.get_active_row_number() < 0)
        return;
    // The arrow keys step through the list as well: only a pick from the opened list, or the
    // program's own selection, is a click.
    if (m_programChangesAddress) {
        raiseAddressClick();
        return;
    }
    if (m_popupShown || m_popupJustClosed) {
        m_popupJustClosed = false;
        raiseAddressClick();
        showPage();
    }
}

void frmBrowser::onPopupShownChanged()
{
    m_popupShown = cboAddress.property_popup_shown();
    if (m_popupShown)
        return;
    // The list closes before the picked entry is selected, within the same event.
    m_popupJustClosed = true;
    Glib::signal_idle().connect_once(sigc::track_obj([this] { m_popupJustClosed = false; }, *this));
}

void frmBrowser::onTick()
{
    atHandlerEdge(m_reporter, [this] {
        try {
            timTimer_Timer();
        } catch (...) {
            // Reported once: the next tick, 5 ms later, would fail the same way.
            if (m_tickFailureReported)
                return;
            m_tickFailureReported = true;
            throw;
        }
    });
}

bool frmBrowser::pageHasTheFocus()
{
    Gtk::Widget *focus = get_focus();
    Gtk::Widget &page = brwWebBrowser.widget();
    return focus && (focus == &page || focus->is_ancestor(page));
}

// At the end of its own tab order a page moves the keyboard out itself, and hands the Tab back
// to the window as unused as well, before or after: the window moves the keyboard on for one of
// the two only, or it would pass over the control after the page.
bool frmBrowser::isTabBackFromThePage(const GdkEventKey &event)
{
    const bool tab = event.keyval == GDK_KEY_Tab || event.keyval == GDK_KEY_ISO_Left_Tab ||
                     event.keyval == GDK_KEY_KP_Tab;
    const PageTab::Key key{event.time, event.hardware_keycode, event.state};
    if (tab && m_pageTab && m_pageTab->key == key) {
        if (m_pageTab->pageMoved) {
            m_pageTab.reset();
            return true;
        }
        m_pageTab->windowMoves = true;
        return false;
    }
    // The page may hand the key back late, after keys typed since: the record stays until then,
    // or until the next Tab to the page.
    if (tab && pageHasTheFocus())
        m_pageTab = PageTab{key};
    return false;
}

// GTK shows the access keys 300 ms after Alt goes down, until it comes up again. A page hands an
// Alt that it leaves unused back to the window once it has seen it, as if pressed anew: coming
// back after its release, it would show the access keys with no release to hide them.
bool frmBrowser::isAltBackFromThePage(const GdkEventKey &event) const
{
    return isAltWithServerTime(event) && m_altReleased &&
           std::int32_t(event.time - *m_altReleased) <= 0;
}

bool frmBrowser::onWindowKeyRelease(GdkEventKey *event)
{
    if (isAltWithServerTime(*event))
        m_altReleased = event->time;
    return false;
}

bool frmBrowser::on_focus(Gtk::DirectionType direction)
{
    // The page moves the keyboard out while no event of the window's is being handled.
    GdkEvent *event = gtk_get_current_event();
    if (event)
        gdk_event_free(event);
    else if (m_pageTab) {
        if (m_pageTab->windowMoves) {
            m_pageTab.reset();
            return true;
        }
        m_pageTab->pageMoved = true;
    }
    return Gtk::Window::on_focus(direction);
}

bool frmBrowser::onWindowKeyPress(GdkEventKey *event)
{
    if (isTabBackFromThePage(*event))
        return true;
    if (isAltBackFromThePage(*event)) {
        // GTK has already set the access keys to show: the same call as at a release of Alt
        // keeps them hidden.
        set_mnemonics_visible(false);
        // Once for each key: should the page give it back again, it goes its way.
        if (!pageHasTheFocus() && m_altHandedBack != event->time) {
            m_altHandedBack = event->time;
            atHandlerEdge(m_reporter, [this, event] { brwWebBrowser.keyBackFromThePage(*event); });
            return true;
        }
    }
    const BrowserCommand command = shortcutOf(*event);
    if (!BrowserKeys::isReserved(command))
        return false;
    atHandlerEdge(m_reporter, [this, command] { runCommand(command); });
    return true;
}

bool frmBrowser::onPageKeyPress(GdkEventKey *event)
{
    // Esc stops a load, unless the page took it for itself (a page in full screen leaves it).
    if (shortcutOf(*event) != BrowserCommand::Stop)
        return false;
    bool stopped = false;
    atHandlerEdge(m_reporter, [this, &stopped] {
        if (!brwWebBrowser.Busy())
            return;
        stopped = true;
        runCommand(BrowserCommand::Stop);
    });
    return stopped;
}

bool frmBrowser::onWindowStateChanged(GdkEventWindowState *event)
{
    m_fullScreen = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    return false;
}

void frmBrowser::runCommand(BrowserCommand command)
{
    if (const char *key = BrowserKeys::toolbarKey(command)) {
        clickToolbarButton(key);
        return;
    }
    switch (command) {
    case BrowserCommand::ReloadBypassingCache:
        // A reload as the toolbar's, through the cache's back door.
        resumeNext([this] { enableTimer(); });
        resumeNext([this] { brwWebBrowser.RefreshBypassingCache(); });
        break;
    case BrowserCommand::FocusAddress:
        focusAddress();
        break;
    case BrowserCommand::Find:
        openFind();
        break;
    case BrowserCommand::FindNext:
        findStep(true);
        break;
    case BrowserCommand::FindPrevious:
        findStep(false);
        break;
    case BrowserCommand::ZoomIn:
        brwWebBrowser.zoomIn();
        break;
    case BrowserCommand::ZoomOut:
        brwWebBrowser.zoomOut();
        break;
    case BrowserCommand::ZoomReset:
        brwWebBrowser.zoomReset();
        break;
    case BrowserCommand::Print:
        if (!m_printing) {
            const OnExit printed([this] { m_printing = false; });
            m_printing = true;
            brwWebBrowser.print();
        }
        break;
    case BrowserCommand::FullScreen:
        toggleFullScreen();
        break;
    default:
        break;
    }
}

void frmBrowser::clickToolbarButton(const char *key)
{
    // The button's own handler, so that the busy caption and the timer follow as for a click.
    if (ToolbarButton *button = tbToolBar.button(key))
        tbToolBar_ButtonClick(*button);
}

void frmBrowser::focusAddress()
{
    Gtk::Entry &entry = *cboAddress.get_entry();
    entry.grab_focus();
    entry.select_region(0, -1);
}

void frmBrowser::openFind()
{
    if (!m_find) {
        PageSearch *search = brwWebBrowser.search();
        if (!search)
            return;
        m_find = std::make_unique<frmFind>(*this, brwWebBrowser.widget(), *search, m_reporter);
    }
    m_find->open();
}

void frmBrowser::findStep(bool forward)
{
    if (!m_find || !m_find->hasSearched()) {
        openFind();
        return;
    }
    if (forward)
        m_find->findNext();
    else
        m_find->findPrevious();
}

void frmBrowser::toggleFullScreen()
{
    if (m_fullScreen)
        unfullscreen();
    else
        fullscreen();
}

void frmBrowser::raiseAddressClick()
{
    atHandlerEdge(m_reporter, [this] { cboAddress_Click(); });
}

void frmBrowser::enableTimer()
{
    if (!timTimer.enabled())
        m_tickFailureReported = false;
    timTimer.setEnabled(true);
}

void frmBrowser::showPage()
{
    // As in other browsers, an address confirmed in the box hands the keyboard to the page.
    resumeNext([this] { brwWebBrowser.focusPage(); });
}

void frmBrowser::setCaption(const std::string &caption)
{
    // The busy tick writes its caption every 5 ms: the same text again changes nothing on
    // screen, but each write would cost a round of X traffic and a redraw of the frame.
    if (m_captionWritten && get_title() == caption)
        return;
    WindowState::setCaption(*this, caption);
    m_captionWritten = true;
}

void frmBrowser::setAddressText(const std::string &text)
{
    const bool wasChanging = std::exchange(m_programChangesAddress, true);
    cboAddress.get_entry()->set_text(text);
    m_programChangesAddress = wasChanging;
    m_userEditedAddress = false;
    m_programAddress = text;
}

void frmBrowser::restoreAddress()
{
    // Before any page, what the program last put in the box.
    const std::string shown = brwWebBrowser.LocationURL();
    setAddressText(shown.empty() ? m_programAddress : shown);
}

bool frmBrowser::userIsEditingAddress() const
{
    return m_userEditedAddress && cboAddress.get_entry()->is_focus();
}

void frmBrowser::Form_Load()
{
    resumeNext([this] { show(); });
    // A window without a taskbar button gets no keyboard from the window manager when it maps.
    resumeNext([this] { FocusReturn::giveKeyboardTo(*this); });
    resumeNext([this] { tbToolBar.Refresh(); });
    resumeNext([this] { Form_Resize(); });
    resumeNext([this] {
        const TwipsRect label = picAddress.geometry(lblAddress);
        picAddress.moveTo(cboAddress, 50, float(double(label.top) + double(label.height) + 15));
    });
    if (m_StartingAddress.empty())
        return;
    resumeNext([this] { setAddressText(m_StartingAddress); });
    resumeNext([this] { cboAddress.append(cboAddress.get_entry_text()); });
    resumeNext([this] { enableTimer(); });
    resumeNext([this] { brwWebBrowser.Navigate(m_StartingAddress); });
}

void frmBrowser::Form_Resize()
{
    // Sizes that would fall below zero (a minimised or tiny window) are set to zero.
    const double clientWidth = pixelsToTwips(client.get_allocated_width());
    const double clientHeight = pixelsToTwips(client.get_allocated_height());

    TwipsRect box = picAddress.geometry(cboAddress);
    box.width = nonNegative(clientWidth - 100);
    placeIfChanged(picAddress, cboAddress, box);

    TwipsRect browser = client.geometry(brwWebBrowser.widget());
    browser.width = nonNegative(clientWidth - 100);
    placeIfChanged(client, brwWebBrowser.widget(), browser);

    const TwipsRect strip = client.geometry(picAddress);
    browser.height = nonNegative(clientHeight - (double(strip.top) + double(strip.height)) - 100);
    placeIfChanged(client, brwWebBrowser.widget(), browser);
}

void frmBrowser::cboAddress_KeyPress(std::int16_t &KeyAscii)
{
    if (KeyAscii == Enter)
        resumeNext([this] { cboAddress_Click(); });
}

void frmBrowser::cboAddress_Click()
{
    if (SuppressNavigation)
        return;
    enableTimer();
    // The list shows its addresses as a person reads them; a pick loads the address as stored.
    const std::string stored =
        cboAddress.get_active_row_number() >= 0 ? cboAddress.get_active_id().raw() : "";
    const std::string address = stored.empty() ? cboAddress.get_entry_text().raw() : stored;
    brwWebBrowser.Navigate(address);
}

void frmBrowser::tbToolBar_ButtonClick(ToolbarButton &Button)
{
    resumeNext([this] { enableTimer(); });
    std::string key;
    resumeNext([&] { key = Button.key(); });

    if (key == "Back") {
        resumeNext([this] { brwWebBrowser.GoBack(); });
    } else if (key == "Forward") {
        resumeNext([this] { brwWebBrowser.GoForward(); });
    } else if (key == "Refresh") {
        resumeNext([this] { brwWebBrowser.Refresh(); });
    } else if (key == "Home") {
        resumeNext([this] { brwWebBrowser.Navigate(HomeAddress); });
    } else if (key == "Search") {
        resumeNext([this] { brwWebBrowser.GoSearch(); });
    } else if (key == "Stop") {
        resumeNext([this] { timTimer.setEnabled(false); });
        resumeNext([this] { brwWebBrowser.Stop(); });
        resumeNext([this] { setCaption(brwWebBrowser.LocationName()); });
    }
}

void frmBrowser::timTimer_Timer()
{
    if (brwWebBrowser.Busy()) {
        setCaption(BusyCaption);
        return;
    }
    timTimer.setEnabled(false);
    setCaption(brwWebBrowser.LocationName());
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    resumeNext([this] { setCaption(brwWebBrowser.LocationName()); });
}

void frmBrowser::UpdateAddressHistory(std::string /*url*/)
{
    setCaption(brwWebBrowser.LocationName());
    int index = 0;
    bool found = false;
    const int count = int(cboAddress.get_model()->children().size());
    const std::string url = brwWebBrowser.LocationURL();
    for (; index < count; ++index) {
        Glib::ustring stored;
        cboAddress.get_model()->children()[index].get_value(cboAddress.get_id_column(), stored);
        if (stored.raw() == url) {
            found = true;
            break;
        }
    }
    // Cleared however this ends: left set, it would stop every later navigation.
    const OnExit clearSuppression([this] { SuppressNavigation = 0; });
    SuppressNavigation = -1;
    if (found)
        cboAddress.remove_text(index);
    cboAddress.insert(0, url, ReadableAddress::of(url));
    // What the user is typing at this moment stays; the list is updated all the same.
    if (userIsEditingAddress())
        return;
    const bool wasChanging = std::exchange(m_programChangesAddress, true);
    const OnExit restore([this, wasChanging] { m_programChangesAddress = wasChanging; });
    cboAddress.set_active(0);
    m_userEditedAddress = false;
    m_programAddress = cboAddress.get_entry_text();
    // Typing into a box that has the keyboard replaces the address, as after Alt+I.
    if (cboAddress.get_entry()->is_focus())
        cboAddress.get_entry()->select_region(0, -1);
}

} // namespace trelvane
