/*
 * Drives the browser window over the real web engine with far more requests than it can finish,
 * then checks that it comes to rest on the last page asked for. Pages come from a local server,
 * and each title carries its page number, so the caption tells which page won. init builds a new
 * control and window for each test on one shared profile, and cleanup checks that nothing was
 * reported.
 */
#include "RecordingReporter.h"
#include "TestHttpServer.h"
#include "TestMain.h"

#include "browser/frmBrowser.h"
#include "platform/WebEngineBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineProfile>

#include <memory>

using namespace trelvane;

// The real engine under a storm of requests from a local server's pages.
class tst_stress_engine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rapidToolbarClicksWhilePagesLoad();
    void thousandEnters();
    void titlesAreShownAsPlainText();

private:
    QComboBox *box() const { return m_form->findChild<QComboBox *>(QStringLiteral("cboAddress")); }
    QTimer *timer() const { return m_form->findChild<QTimer *>(QStringLiteral("timTimer")); }
    void enter(const QString &text)
    {
        box()->setEditText(text);
        QTest::keyClick(box(), Qt::Key_Return);
    }
    // Waits for both the timer and the control to be idle, then polls the caption separately,
    // since it may follow a moment later. A failed wait returns from this helper only, so the
    // caller's own checks still run.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!timer()->isActive() && !m_browser->Busy(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->windowTitle(), m_browser->LocationName(), 10000);
    }

    TestHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    RecordingReporter m_reporter;
    // Made anew by init and handed to the form; cleanup resets the form and deletes nothing else.
    WebEngineBrowser *m_browser = nullptr;
    std::unique_ptr<frmBrowser> m_form;
};

void tst_stress_engine::initTestCase()
{
    for (int i = 0; i < 20; ++i) {
        m_server.addPage(QByteArray("/p") + QByteArray::number(i) + ".html",
                         "<html><head><title>Pagina " + QByteArray::number(i) +
                             "</title></head><body>x</body></html>",
                         i % 3 == 0 ? 150 : 0);
    }
    // The entities decode to literal tags in the title, and the three bytes are U+202E, the
    // right-to-left override, in UTF-8. The string is split after \xAE because the "de" of
    // "destra" are hex digits and would become part of the escape.
    m_server.addPage("/html-title.html",
                     "<html><head><title>&lt;b&gt;grassetto&lt;/b&gt; &lt;img src=x&gt; "
                     "\xE2\x80\xAE"
                     "destra</title></head></html>");
    m_profile = new QWebEngineProfile(this);
}

void tst_stress_engine::init()
{
    m_reporter.reports.clear();
    m_browser = new WebEngineBrowser(m_profile);
    m_form = std::make_unique<frmBrowser>(m_browser, m_reporter);
    m_form->Load();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_stress_engine::cleanup()
{
    // The form goes first, so that anything reported while it is torn down is checked too.
    m_form.reset();
    QVERIFY(m_reporter.reports.isEmpty());
}

void tst_stress_engine::rapidToolbarClicksWhilePagesLoad()
{
    const QList<QAction *> buttons = m_form->findChild<QToolBar *>()->actions();
    // A fixed seed gives the same choices on each run, though the engine's timing still varies.
    QRandomGenerator random(11);
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 0)
            enter(m_server.typed(QStringLiteral("/p%1.html").arg(random.bounded(20))));
        QAction *button = buttons.at(random.bounded(qsizetype(buttons.size())));
        // Home and Search would leave this machine.
        if (button->data() != QLatin1String("Home") && button->data() != QLatin1String("Search"))
            button->trigger();
        QTest::qWait(random.bounded(5));
    }
    // The random clicks can end anywhere, so a known address is entered last; its page must win
    // over whatever is still loading.
    enter(m_server.typed(QStringLiteral("/p1.html")));
    settle();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Pagina 1"));
}

void tst_stress_engine::thousandEnters()
{
    // The last round is i = 999, and 999 % 20 = 19, hence "Pagina 19" below. The event loop is
    // given time only every 25th round, so requests pile up in between.
    for (int i = 0; i < 1000; ++i) {
        enter(m_server.typed(QStringLiteral("/p%1.html").arg(i % 20)));
        if (i % 25 == 0)
            QTest::qWait(2);
    }
    settle();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Pagina 19"));
    // A thousand entries used just 20 different addresses, so repeats must not add to the list.
    QVERIFY(box()->count() <= 20);
}

void tst_stress_engine::titlesAreShownAsPlainText()
{
    enter(m_server.typed(QStringLiteral("/html-title.html")));
    settle();
    QCOMPARE(m_form->windowTitle(), QString::fromUtf8("<b>grassetto</b> <img src=x> \xE2\x80\xAE"
                                                      "destra"));
    // Had the title been rendered as HTML, its image tag could have led to a request for /x.
    QCOMPARE(m_server.requests("/x"), 0);
}

TRELVANE_TEST_MAIN(tst_stress_engine)
#include "tst_stress_engine.moc"
