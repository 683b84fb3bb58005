#include "frmBrowser.h"

#include "platform/AccessKeyLabel.h"
#include "platform/FailureModes.h"
#include "platform/FailureReporter.h"
#include "platform/NativeWindow.h"
#include "platform/Twips.h"
#include "platform/WebBrowserControl.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPixmap>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <optional>

// The images are compiled into this static library; its users must not lose them at link time.
static void initBrowserResources()
{
    Q_INIT_RESOURCE(browser);
}

namespace trelvane {

const QString frmBrowser::HomeAddress = QStringLiteral("it.wikipedia.org");
const QString frmBrowser::BusyCaption = QStringLiteral("Elaborazione in corso...");

namespace {

constexpr qint16 Enter = 13;
constexpr qint16 LineFeed = 10;
constexpr QColor MaskColour(192, 192, 192);

struct ToolbarButton {
    const char *key;
    const char *toolTip;
    const char *image;
};

constexpr ToolbarButton ToolbarButtons[] = {
    {"Back", "Indietro", ":/browser/icons/back.xpm"},
    {"Forward", "Avanti", ":/browser/icons/forward.xpm"},
    {"Stop", "Interrompi", ":/browser/icons/stop.xpm"},
    {"Refresh", "Aggiorna", ":/browser/icons/refresh.xpm"},
    {"Home", "Home", ":/browser/icons/home.xpm"},
    {"Search", "Cerca", ":/browser/icons/search.xpm"},
};

// The character code that a key press types, as the address box's key-press event hands it
// over; keys that type nothing raise no key-press event.
std::optional<qint16> typedCharacter(const QKeyEvent &event)
{
    // Alt with a key types nothing; Ctrl with Enter types a line feed, as on Windows.
    if (event.modifiers() & Qt::AltModifier)
        return std::nullopt;
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return (event.modifiers() & Qt::ControlModifier) ? LineFeed : Enter;
    if (event.text().isEmpty())
        return std::nullopt;
    return qint16(event.text().at(0).unicode());
}

float nonNegative(double twips)
{
    return float(std::max(0.0, twips));
}

} // namespace

frmBrowser::frmBrowser(WebBrowserControl *browser, FailureReporter &reporter, QWidget *parent)
    : QWidget(parent)
    , m_reporter(reporter)
    , brwWebBrowser(browser)
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QString());
    // The stored client area: 6540 x 5130 twips, 3060 twips from the left and 3345 from the top.
    setGeometry(TwipsRect{3060, 3345, 6540, 5130}.toPixels());
    createControls();
    wireSignals();
}

frmBrowser::~frmBrowser() = default;

void frmBrowser::createControls()
{
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(24, 24));
    placeTwips(tbToolBar, {0, 0, 6540, 540});

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(5);

    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    placeTwips(picAddress, {0, 540, 6540, 675});

    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    cboAddress->setEditText(QStringLiteral("Combo1"));
    placeTwips(cboAddress, {45, 300, 3795, 315});

    lblAddress = new AccessKeyLabel(QStringLiteral("&Indirizzo:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setWordWrap(false);
    lblAddress->setBuddy(cboAddress);
    placeTwips(lblAddress, {45, 60, 3075, 255});

    brwWebBrowser->setParent(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    placeTwips(brwWebBrowser, {50, 1215, 5393, 3734});

    createToolbarButtons();

    setTabOrder(brwWebBrowser, cboAddress);
    setTabOrder(cboAddress, tbToolBar);
    setTabOrder(tbToolBar, picAddress);
}

void frmBrowser::createToolbarButtons()
{
    initBrowserResources();
    for (const ToolbarButton &button : ToolbarButtons) {
        QPixmap image(QString::fromLatin1(button.image));
        image.setMask(image.createMaskFromColor(MaskColour, Qt::MaskInColor));
        imlIcons.append(image);

        const QString key = QString::fromLatin1(button.key);
        QAction *action = tbToolBar->addAction(QIcon(image), QString::fromUtf8(button.toolTip));
        action->setObjectName(key);
        action->setData(key);
        action->setToolTip(QString::fromUtf8(button.toolTip));
        tbToolBar->widgetForAction(action)->setObjectName(QStringLiteral("tbToolBar_") + key);
    }
}

void frmBrowser::wireSignals()
{
    cboAddress->installEventFilter(this);
    connect(cboAddress, &QComboBox::activated, this, [this] {
        // The box's own handling of Enter activates it too: that is no pick from the list.
        if (!m_boxHandlesEnter) {
            raiseAddressClick();
            showPage();
        }
    });
    connect(tbToolBar, &QToolBar::actionTriggered, this, [this](QAction *button) {
        atHandlerEdge(m_reporter, [&] { tbToolBar_ButtonClick(button); });
    });
    connect(timTimer, &QTimer::timeout, this,
            [this] { atHandlerEdge(m_reporter, [this] { timTimer_Timer(); }); });
    connect(brwWebBrowser, &WebBrowserControl::DownloadComplete, this,
            [this] { atHandlerEdge(m_reporter, [this] { brwWebBrowser_DownloadComplete(); }); });
    connect(brwWebBrowser, &WebBrowserControl::NavigateComplete, this, [this](const QString &url) {
        atHandlerEdge(m_reporter, [&] { UpdateAddressHistory(url); });
    });
}

void frmBrowser::Load()
{
    atHandlerEdge(m_reporter, [this] { Form_Load(); });
}

void frmBrowser::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // A new native window gets its state from the WinIdChange it raises.
        if (testAttribute(Qt::WA_WState_Created))
            applyNativeState();
        else
            winId();
    }
    QWidget::setVisible(visible);
}

bool frmBrowser::event(QEvent *event)
{
    // The web engine's first view makes Qt create the window anew, with the application's name in
    // an empty caption and without the taskbar state: set both again on every new window.
    if (event->type() == QEvent::WinIdChange && testAttribute(Qt::WA_WState_Created))
        applyNativeState();
    return QWidget::event(event);
}

void frmBrowser::applyNativeState()
{
    NativeWindow::setSkipTaskbar(this);
    NativeWindow::setCaption(this, windowTitle());
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    alignTopControls();
    atHandlerEdge(m_reporter, [this] { Form_Resize(); });
}

bool frmBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != cboAddress || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);

    const std::optional<qint16> typed = typedCharacter(*static_cast<QKeyEvent *>(event));
    if (!typed)
        return false;
    qint16 KeyAscii = *typed;
    atHandlerEdge(m_reporter, [&] { cboAddress_KeyPress(KeyAscii); });
    if (KeyAscii != Enter)
        return false;
    {
        // The key goes on to the box's own handling, which must not pass for a pick.
        const QScopedValueRollback guard(m_boxHandlesEnter, true);
        static_cast<QObject *>(cboAddress)->event(event);
    }
    showPage();
    return true;
}

void frmBrowser::showPage()
{
    // As in other browsers, an address confirmed in the box hands the keyboard to the page; the
    // box's blinking cursor would otherwise keep repainting the window while nothing happens.
    brwWebBrowser->setFocus(Qt::OtherFocusReason);
}

void frmBrowser::alignTopControls()
{
    // Both strips are aligned to the top edge: their widths follow the client width.
    const float clientWidth = pixelsToTwips(width());
    for (QWidget *strip : {static_cast<QWidget *>(tbToolBar), picAddress}) {
        TwipsRect rect = twipsGeometry(strip);
        rect.width = clientWidth;
        placeTwips(strip, rect);
    }
}

void frmBrowser::setCaption(const QString &caption)
{
    NativeWindow::setCaption(this, caption);
}

void frmBrowser::raiseAddressClick()
{
    atHandlerEdge(m_reporter, [this] { cboAddress_Click(); });
}

void frmBrowser::selectAddressEntry(int index)
{
    cboAddress->setCurrentIndex(index);
    cboAddress->setEditText(cboAddress->itemText(index));
    raiseAddressClick();
}

void frmBrowser::Form_Load()
{
    resumeNext([this] { show(); });
    resumeNext([this] { tbToolBar->repaint(); });
    resumeNext([this] { Form_Resize(); });
    resumeNext([this] {
        const TwipsRect label = twipsGeometry(lblAddress);
        TwipsRect box = twipsGeometry(cboAddress);
        box.left = 50;
        box.top = float(double(label.top) + double(label.height) + 15);
        placeTwips(cboAddress, box);
    });
    if (m_StartingAddress.isEmpty())
        return;
    resumeNext([this] { cboAddress->setEditText(m_StartingAddress); });
    resumeNext([this] { cboAddress->addItem(cboAddress->currentText()); });
    resumeNext([this] { timTimer->start(); });
    resumeNext([this] { brwWebBrowser->Navigate(m_StartingAddress); });
}

void frmBrowser::Form_Resize()
{
    // Sizes that would fall below zero (a minimised or tiny window) are set to zero.
    const double clientWidth = pixelsToTwips(width());
    const double clientHeight = pixelsToTwips(height());

    TwipsRect box = twipsGeometry(cboAddress);
    box.width = nonNegative(clientWidth - 100);
    placeTwips(cboAddress, box);

    TwipsRect browser = twipsGeometry(brwWebBrowser);
    browser.width = nonNegative(clientWidth - 100);
    brwWebBrowser->setGeometryTwips(browser);

    const TwipsRect strip = twipsGeometry(picAddress);
    browser.height = nonNegative(clientHeight - (double(strip.top) + double(strip.height)) - 100);
    brwWebBrowser->setGeometryTwips(browser);
}

void frmBrowser::cboAddress_KeyPress(qint16 &KeyAscii)
{
    if (KeyAscii == Enter)
        resumeNext([this] { cboAddress_Click(); });
}

void frmBrowser::cboAddress_Click()
{
    if (SuppressNavigation)
        return;
    timTimer->start();
    const QString address = cboAddress->currentText();
    brwWebBrowser->Navigate(address);
}

void frmBrowser::tbToolBar_ButtonClick(QAction *Button)
{
    resumeNext([this] { timTimer->start(); });
    QString key;
    resumeNext([&] { key = Button->data().toString(); });

    if (key == QLatin1String("Back")) {
        resumeNext([this] { brwWebBrowser->GoBack(); });
    } else if (key == QLatin1String("Forward")) {
        resumeNext([this] { brwWebBrowser->GoForward(); });
    } else if (key == QLatin1String("Refresh")) {
        resumeNext([this] { brwWebBrowser->Refresh(); });
    } else if (key == QLatin1String("Home")) {
        resumeNext([this] { brwWebBrowser->Navigate(HomeAddress); });
    } else if (key == QLatin1String("Search")) {
        resumeNext([this] { brwWebBrowser->GoSearch(); });
    } else if (key == QLatin1String("Stop")) {
        resumeNext([this] { timTimer->stop(); });
        resumeNext([this] { brwWebBrowser->Stop(); });
        resumeNext([this] { setCaption(brwWebBrowser->LocationName()); });
    }
}

void frmBrowser::timTimer_Timer()
{
    if (brwWebBrowser->Busy()) {
        setCaption(BusyCaption);
        return;
    }
    timTimer->stop();
    setCaption(brwWebBrowser->LocationName());
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    resumeNext([this] { setCaption(brwWebBrowser->LocationName()); });
}

void frmBrowser::UpdateAddressHistory(QString /*url*/)
{
    setCaption(brwWebBrowser->LocationName());
    int index = 0;
    bool found = false;
    for (; index < cboAddress->count(); ++index) {
        if (cboAddress->itemText(index) == brwWebBrowser->LocationURL()) {
            found = true;
            break;
        }
    }
    // Cleared however this ends: left set, it would stop every later navigation.
    const auto clearSuppression = qScopeGuard([this] { SuppressNavigation = 0; });
    SuppressNavigation = -1;
    if (found)
        cboAddress->removeItem(index);
    cboAddress->insertItem(0, brwWebBrowser->LocationURL());
    selectAddressEntry(0);
}

} // namespace trelvane
