/*
 * Puts the browser window over a fake web control through thousands of seeded random events and
 * checks its rules after each one. One test resizes the window and compares the layout with the
 * expected rectangles. The other mixes toolbar clicks, typed addresses and finished loads while
 * the control's busy state flips, then lets the window come to rest. Both end by checking that
 * nothing was reported.
 */
#include "BrowserWindow.h"
#include "TestMain.h"

#include "browser/frmBrowser.h"
#include "platform/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

using namespace trelvane;

// Many events of every kind on the browser window; its invariants hold after each.
class tst_stress_widgets : public QObject {
    Q_OBJECT

private slots:
    void randomResizes();
    void clicksEntersAndTicks();
};

void tst_stress_widgets::randomResizes()
{
    BrowserWindow w;
    w.load();
    frmBrowser &form = *w.form;
    FakeWebBrowser *browser = w.browser;
    QComboBox *box = w.box();
    QRandomGenerator random(20261218);
    for (int i = 0; i < 10000; ++i) {
        // Mostly small sizes, where the computed sizes fall below zero.
        const int width = random.bounded(i % 4 == 0 ? 2000 : 120);
        // One round in four may be up to 1999 wide and another up to 1499 high; the other half
        // stay below 120 by 100.
        const int height = random.bounded(i % 4 == 1 ? 1500 : 100);
        form.resize(width, height);
        if (i % 16 == 0)
            QCoreApplication::processEvents();
        // Sent directly, so the handler has run before the checks even in rounds that do not
        // process the event queue.
        QResizeEvent event(form.size(), form.size());
        QCoreApplication::sendEvent(&form, &event);
        // Measured from the form and not from the random numbers, since the window may not take
        // the exact size asked for. Inside the loop this w hides the BrowserWindow of the same
        // name.
        const double w = pixelsToTwips(form.width());
        const double h = pixelsToTwips(form.height());
        const TwipsRect boxRect = twipsGeometry(box);
        const TwipsRect browserRect = twipsGeometry(browser);
        // Sizes stop at zero: a form 3000 twips wide gives a box of 2900, and one 60 wide gives 0
        // instead of -40.
        QCOMPARE(boxRect, (TwipsRect{50, 330, float(std::max(0.0, w - 100)), 315}));
        QCOMPARE(browserRect, (TwipsRect{50, 1215, float(std::max(0.0, w - 100)),
                                         float(std::max(0.0, h - 1315))}));
    }
    QVERIFY(w.reporter.reports.isEmpty());
    // No page was loaded, so resizing must have left the caption empty.
    QCOMPARE(form.windowTitle(), QString());
}

void tst_stress_widgets::clicksEntersAndTicks()
{
    BrowserWindow w;
    w.load();
    frmBrowser &form = *w.form;
    FakeWebBrowser *browser = w.browser;
    QComboBox *box = w.box();
    const QList<QAction *> buttons = w.toolbar()->actions();
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
        browser->busy = random.bounded(2);
        browser->locationName = QStringLiteral("Pagina %1").arg(i);
        switch (random.bounded(3)) {
        case 0:
            buttons.at(random.bounded(qsizetype(buttons.size())))->trigger();
            break;
        case 1:
            box->setEditText(QStringLiteral("p%1.example").arg(i));
            QTest::keyClick(box, Qt::Key_Return);
            break;
        default:
            // Finished loads cycle through 50 addresses, while typed ones are new in each round.
            browser->completeLoad(QStringLiteral("http://p%1.example/").arg(i % 50),
                                  browser->locationName);
        }
        if (i % 8 == 0)
            QTest::qWait(1);
        // The caption is always the busy text or the name of what the control shows.
        QVERIFY(form.windowTitle() == frmBrowser::BusyCaption ||
                form.windowTitle().startsWith(QStringLiteral("Pagina")) ||
                form.windowTitle().isEmpty());
    }
    // About a third of the rounds type an address of their own, so adding typed text to the list
    // as it stands would go far beyond 50.
    QVERIFY(box->count() <= 50);
    // The last round may have left the control busy. This is cleared before waiting, so that the
    // timer can stop.
    browser->busy = false;
    w.waitIdle();
    QCOMPARE(form.windowTitle(), browser->locationName);
    QVERIFY(w.reporter.reports.isEmpty());
}

TRELVANE_TEST_MAIN(tst_stress_widgets)
#include "tst_stress_widgets.moc"
