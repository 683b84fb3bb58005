#include "FakeWebBrowser.h"
#include "RecordingReporter.h"
#include "TestMain.h"

#include "browser/frmBrowser.h"
#include "platform/NativeWindow.h"
#include "platform/WebEngineBrowser.h"
#include "platform/WebEngineBrowser.h"

#include <QGuiApplication>
#include <QWebEngineProfile>
#include <QWebEngineProfile>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

using namespace trelvane;

// What the window system holds for the browser window: its caption and its taskbar state.
class tst_x11window : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void captionShownExactly();
    void noTaskbarButton();
    void realEngineKeepsCaptionAndTaskbarState();

private:
    static bool skipsTaskbar(QWidget *window);
    static xcb_connection_t *connection()
    {
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }
    static xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            connection(), xcb_intern_atom(connection(), 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply->atom;
        std::free(reply);
        return result;
    }
};

void tst_x11window::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X11 display (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
}

void tst_x11window::captionShownExactly()
{
    RecordingReporter reporter;
    auto *browser = new FakeWebBrowser;
    frmBrowser form(browser, reporter);
    form.Load();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(NativeWindow::shownCaption(&form), QString());

    browser->locationName = QStringLiteral("Ciao");
    emit browser->DownloadComplete();
    QCOMPARE(NativeWindow::shownCaption(&form), QStringLiteral("Ciao"));

    browser->locationName.clear();
    emit browser->DownloadComplete();
    QCOMPARE(NativeWindow::shownCaption(&form), QString());
}

bool tst_x11window::skipsTaskbar(QWidget *window)
{
    auto *reply = xcb_get_property_reply(
        connection(),
        xcb_get_property(connection(), 0, xcb_window_t(window->winId()), atom("_NET_WM_STATE"),
                         XCB_ATOM_ATOM, 0, 64),
        nullptr);
    if (!reply)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    const auto found = std::count(atoms, atoms + count, atom("_NET_WM_STATE_SKIP_TASKBAR"));
    std::free(reply);
    return found == 1;
}

void tst_x11window::noTaskbarButton()
{
    RecordingReporter reporter;
    frmBrowser form(new FakeWebBrowser, reporter);
    form.Load();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(skipsTaskbar(&form));
}

void tst_x11window::realEngineKeepsCaptionAndTaskbarState()
{
    // The engine's view makes Qt create the window anew once it shows.
    RecordingReporter reporter;
    QWebEngineProfile profile;
    frmBrowser form(new WebEngineBrowser(&profile), reporter);
    form.Load();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(1000);
    QCOMPARE(NativeWindow::shownCaption(&form), QString());
    QVERIFY(skipsTaskbar(&form));
    QVERIFY(reporter.reports.isEmpty());
}

TRELVANE_TEST_MAIN(tst_x11window)
#include "tst_x11window.moc"
