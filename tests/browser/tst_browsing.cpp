/*
 * Types addresses and triggers toolbar actions in the browser window running on Qt WebEngine, then
 * waits for the window title and the polling timer to settle. The served pages and the profile are
 * set up once, while each test gets a new browser and window, so its history holds its own visits
 * alone. After each test the window is destroyed and the reporter must have stayed empty, which
 * makes an unexpected failure report fail a test whose own checks passed.
 */
#include "RecordingReporter.h"
#include "TestHttpServer.h"
#include "TestMain.h"

#include "browser/frmBrowser.h"
#include "platform/Failure.h"
#include "platform/WebEngineBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

using namespace trelvane;

// The real engine behind the browser window, against pages served on 127.0.0.1.
class tst_browsing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enterLoadsTypedAddress();
    void slowPageShowsBusyUntilLoaded();
    void stopEndsSlowLoad();
    void backAndForward();
    void untitledPageShowsItsAddress();
    void addressBoxShowsVisitedAddresses();
    void blankAddressLoadsNothing();
    void noHistoryIsAFailure();
    void newWindowOpensHere();
    void titleSetAfterLoadIsShown();
    void rendererCrashLeavesWindowUsable();

private:
    // The controls are looked up by object name at each use, since init replaces the form for each
    // test and a kept pointer would dangle.
    QComboBox *box() const { return m_form->findChild<QComboBox *>(QStringLiteral("cboAddress")); }
    QTimer *timer() const { return m_form->findChild<QTimer *>(QStringLiteral("timTimer")); }
    void click(const char *key)
    {
        m_form->findChild<QToolBar *>()->findChild<QAction *>(QLatin1String(key))->trigger();
    }
    void typeAndEnter(const QString &text)
    {
        box()->setFocus();
        // Replaces the whole text, so nothing left by an earlier load is mixed in. The key is
        // delivered before keyClick returns, which lets a test look at the timer straight after.
        box()->setEditText(text);
        QTest::keyClick(box(), Qt::Key_Return);
    }
    void waitForCaption(const QString &caption)
    {
        // The title can appear while the page is still loading, so the timer is waited for as
        // well. By default a failed check here returns from this helper alone, and the calling
        // test goes on.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->windowTitle(), caption, 20000);
        QTRY_VERIFY(!timer()->isActive());
    }

    TestHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    RecordingReporter m_reporter;
    WebEngineBrowser *m_browser = nullptr;
    std::unique_ptr<frmBrowser> m_form;
};

void tst_browsing::initTestCase()
{
    m_server.addPage("/a.html", "<html><head><title>Pagina A</title></head><body>A</body></html>");
    m_server.addPage("/b.html", "<html><head><title>Pagina B</title></head><body>B</body></html>");
    m_server.addPage("/untitled.html", "<html><body>niente titolo</body></html>");
    // Delayed long enough for slowPageShowsBusyUntilLoaded to find it still busy after its 500 ms
    // wait.
    m_server.addPage("/slow.html", "<html><head><title>Lenta</title></head></html>", 1500);
    // The page clicks its own link by script, so a new window is asked for without any input from
    // the test.
    m_server.addPage("/opener.html",
                     "<html><head><title>Apre</title></head><body>"
                     "<a id='l' href='/b.html' target='_blank'>b</a>"
                     "<script>document.getElementById('l').click()</script></body></html>");
    // The title changes 300 ms after the load event, when the load itself has ended.
    m_server.addPage(
        "/late-title.html",
        "<html><head><title>Prima</title></head><body><script>"
        "addEventListener('load', () => setTimeout(() => document.title = 'Dopo', 300))"
        "</script></body></html>");
    m_profile = new QWebEngineProfile(this);
}

void tst_browsing::init()
{
    m_reporter.reports.clear();
    m_browser = new WebEngineBrowser(m_profile);
    m_form = std::make_unique<frmBrowser>(m_browser, m_reporter);
    m_form->Load();
    // Keyboard focus needs a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_browsing::cleanup()
{
    // Destroyed before the check, so that a report made while the window closes counts too.
    m_form.reset();
    QVERIFY(m_reporter.reports.isEmpty());
}

void tst_browsing::enterLoadsTypedAddress()
{
    typeAndEnter(m_server.typed(QStringLiteral("/a.html")));
    QVERIFY(timer()->isActive());
    waitForCaption(QStringLiteral("Pagina A"));
    QCOMPARE(m_browser->LocationURL(), m_server.url(QStringLiteral("/a.html")).toString());
}

void tst_browsing::slowPageShowsBusyUntilLoaded()
{
    typeAndEnter(m_server.url(QStringLiteral("/slow.html")).toString());
    QTRY_COMPARE(m_form->windowTitle(), frmBrowser::BusyCaption);
    QTest::qWait(500);
    QCOMPARE(m_form->windowTitle(), frmBrowser::BusyCaption);
    QVERIFY(m_browser->Busy());
    waitForCaption(QStringLiteral("Lenta"));
    QVERIFY(!m_browser->Busy());
}

void tst_browsing::stopEndsSlowLoad()
{
    typeAndEnter(m_server.url(QStringLiteral("/slow.html")).toString());
    QTRY_COMPARE(m_form->windowTitle(), frmBrowser::BusyCaption);
    click("Stop");
    // Checked without a retry: stopping has to take effect within the click.
    QVERIFY(!timer()->isActive());
    QVERIFY(!m_browser->Busy());
    QVERIFY(m_form->windowTitle() != frmBrowser::BusyCaption);
    // Gives a late tick or signal the time to bring the busy caption back, if one could.
    QTest::qWait(200);
    QVERIFY(m_form->windowTitle() != frmBrowser::BusyCaption);
}

void tst_browsing::backAndForward()
{
    typeAndEnter(m_server.typed(QStringLiteral("/a.html")));
    waitForCaption(QStringLiteral("Pagina A"));
    typeAndEnter(m_server.typed(QStringLiteral("/b.html")));
    waitForCaption(QStringLiteral("Pagina B"));
    click("Back");
    waitForCaption(QStringLiteral("Pagina A"));
    click("Forward");
    waitForCaption(QStringLiteral("Pagina B"));
}

void tst_browsing::untitledPageShowsItsAddress()
{
    typeAndEnter(m_server.typed(QStringLiteral("/untitled.html")));
    waitForCaption(m_server.typed(QStringLiteral("/untitled.html")));
}

void tst_browsing::addressBoxShowsVisitedAddresses()
{
    const QString a = m_server.url(QStringLiteral("/a.html")).toString();
    const QString b = m_server.url(QStringLiteral("/b.html")).toString();
    typeAndEnter(m_server.typed(QStringLiteral("/a.html")));
    waitForCaption(QStringLiteral("Pagina A"));
    QTRY_COMPARE(box()->currentText(), a);
    typeAndEnter(m_server.typed(QStringLiteral("/b.html")));
    waitForCaption(QStringLiteral("Pagina B"));
    QTRY_COMPARE(box()->currentText(), b);
    click("Back");
    waitForCaption(QStringLiteral("Pagina A"));
    QTRY_COMPARE(box()->currentText(), a);
    QStringList entries;
    for (int i = 0; i < box()->count(); ++i)
        entries << box()->itemText(i);
    // Going back moves a to the front again: the list reads a, then b, a, then a, b. Without the
    // move it would end as b, a.
    QCOMPARE(entries, (QStringList{a, b}));
}

void tst_browsing::blankAddressLoadsNothing()
{
    typeAndEnter(QStringLiteral("   "));
    QTRY_VERIFY(!timer()->isActive());
    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationURL(), QString());
    QCOMPARE(m_form->windowTitle(), QString());
}

void tst_browsing::noHistoryIsAFailure()
{
    // Called directly, the browser throws; nothing has been loaded, so there is nowhere to go.
    QVERIFY_THROWS_EXCEPTION(Failure, m_browser->GoBack());
    QVERIFY_THROWS_EXCEPTION(Failure, m_browser->GoForward());
    QVERIFY(!m_browser->Busy());
    // From the toolbar the refusal is skipped, and polling ends at the next tick.
    click("Back");
    QTRY_VERIFY(!timer()->isActive());
}

void tst_browsing::newWindowOpensHere()
{
    typeAndEnter(m_server.typed(QStringLiteral("/opener.html")));
    waitForCaption(QStringLiteral("Pagina B"));
    // The opener is behind page B in the same history, which shows that the link replaced the page
    // in this view.
    QVERIFY(m_browser->page()->history()->canGoBack());
}

void tst_browsing::titleSetAfterLoadIsShown()
{
    typeAndEnter(m_server.typed(QStringLiteral("/late-title.html")));
    waitForCaption(QStringLiteral("Prima"));
    waitForCaption(QStringLiteral("Dopo"));
}

void tst_browsing::rendererCrashLeavesWindowUsable()
{
    typeAndEnter(m_server.typed(QStringLiteral("/a.html")));
    waitForCaption(QStringLiteral("Pagina A"));
    // The spy is connected before the load that ends the renderer, so the signal cannot be missed.
    QSignalSpy gone(m_browser->page(), &QWebEnginePage::renderProcessTerminated);
    m_browser->page()->load(QUrl(QStringLiteral("chrome://crash")));
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, 20000);
    // A crash must end the busy state too, or the window would poll for ever after the next
    // request.
    QTRY_VERIFY(!m_browser->Busy());
    typeAndEnter(m_server.typed(QStringLiteral("/b.html")));
    waitForCaption(QStringLiteral("Pagina B"));
}

TRELVANE_TEST_MAIN(tst_browsing)
#include "tst_browsing.moc"
