#include "BrowserWindow.h"
#include "TestMain.h"

#include "browser/frmBrowser.h"
#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace trelvane;

Q_DECLARE_METATYPE(trelvane::TwipsRect)

class tst_frmBrowser : public QObject {
    Q_OBJECT

private slots:
    void storedLayoutAfterLoad();
    void layoutFollowsClientArea_data();
    void layoutFollowsClientArea();
    void resizeTwiceGivesSameLayout();
    void toolbarButtons();
    void startingAddressIsNavigatedUnchanged_data();
    void startingAddressIsNavigatedUnchanged();
    void enterNavigatesToBoxTextOnce_data();
    void enterNavigatesToBoxTextOnce();
    void otherKeysDoNothing_data();
    void otherKeysDoNothing();
    void pickFromListNavigates();
    void toolbarCommands_data();
    void toolbarCommands();
    void unknownKeyOnlyEnablesTimer_data();
    void unknownKeyOnlyEnablesTimer();
    void stopEndsPollingAndShowsName();
    void ticksShowBusyThenName();
    void emptyLocationNameGivesEmptyCaption();
    void downloadCompleteWhileBusy();
    void refusedCommandIsSkipped();
    void navigateFailureFromEnterIsSkipped();
    void navigateFailureFromPickIsReported();
    void timerFailureIsReported();
    void stopStepsStandAlone();
    void loadGoesOnWhenResizeFails();
    void resizeFailureIsReported();
    void addressHistoryMostRecentFirst();
    void addressHistoryPickDoesNotNavigate();
    void altIFocusesAddressBox();
    void tabOrder();
};

void tst_frmBrowser::storedLayoutAfterLoad()
{
    BrowserWindow w;
    w.load();
    QCOMPARE(w.form->geometry(), QRect(204, 223, 436, 342));
    QCOMPARE(twipsGeometry(w.box()), (TwipsRect{50, 330, 6440, 315}));
    QCOMPARE(twipsGeometry(w.browser), (TwipsRect{50, 1215, 6440, 3815}));
    QCOMPARE(w.box()->currentText(), QStringLiteral("Combo1"));
    QCOMPARE(w.box()->count(), 0);
    QVERIFY(!w.timer()->isActive());
    QCOMPARE(w.timer()->interval(), 5);
    QCOMPARE(w.caption(), QString());
    QVERIFY(w.browser->calls.isEmpty());
    auto *label = w.form->findChild<QLabel *>(QStringLiteral("lblAddress"));
    QCOMPARE(label->text(), QStringLiteral("&Indirizzo:"));
    QCOMPARE(twipsGeometry(label), (TwipsRect{45, 60, 3075, 255}));
    QCOMPARE(twipsGeometry(w.toolbar()), (TwipsRect{0, 0, 6540, 540}));
    QCOMPARE(twipsGeometry(w.form->findChild<QWidget *>(QStringLiteral("picAddress"))),
             (TwipsRect{0, 540, 6540, 675}));
    QVERIFY(w.reporter.reports.isEmpty());
}

void tst_frmBrowser::layoutFollowsClientArea_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<TwipsRect>("box");
    QTest::addColumn<TwipsRect>("browser");
    // Twips: 15 per pixel. Below 100 x 1315 twips the sizes stop at zero.
    QTest::newRow("stored") << QSize(436, 342) << TwipsRect{50, 330, 6440, 315}
                            << TwipsRect{50, 1215, 6440, 3815};
    QTest::newRow("wide") << QSize(1200, 800) << TwipsRect{50, 330, 17900, 315}
                          << TwipsRect{50, 1215, 17900, 10685};
    QTest::newRow("smallest without clipping")
        << QSize(7, 88) << TwipsRect{50, 330, 5, 315} << TwipsRect{50, 1215, 5, 5};
    QTest::newRow("narrow") << QSize(6, 400) << TwipsRect{50, 330, 0, 315}
                            << TwipsRect{50, 1215, 0, 4685};
    QTest::newRow("low") << QSize(300, 80) << TwipsRect{50, 330, 4400, 315}
                         << TwipsRect{50, 1215, 4400, 0};
    QTest::newRow("tiny") << QSize(1, 1) << TwipsRect{50, 330, 0, 315} << TwipsRect{50, 1215, 0, 0};
}

void tst_frmBrowser::layoutFollowsClientArea()
{
    QFETCH(QSize, pixels);
    QFETCH(TwipsRect, box);
    QFETCH(TwipsRect, browser);
    BrowserWindow w;
    w.load();
    w.form->resize(pixels);
    QTRY_COMPARE(w.form->size(), pixels);
    QTRY_COMPARE(twipsGeometry(w.box()), box);
    QCOMPARE(twipsGeometry(w.browser), browser);
    QCOMPARE(twipsGeometry(w.toolbar()).width, pixelsToTwips(pixels.width()));
    QVERIFY(w.reporter.reports.isEmpty());
}

void tst_frmBrowser::resizeTwiceGivesSameLayout()
{
    BrowserWindow w;
    w.load();
    w.form->resize(500, 400);
    QTRY_COMPARE(w.form->size(), QSize(500, 400));
    const TwipsRect box = twipsGeometry(w.box());
    const TwipsRect browser = twipsGeometry(w.browser);
    QResizeEvent again(w.form->size(), w.form->size());
    QCoreApplication::sendEvent(w.form.get(), &again);
    QCOMPARE(twipsGeometry(w.box()), box);
    QCOMPARE(twipsGeometry(w.browser), browser);
}

void tst_frmBrowser::toolbarButtons()
{
    BrowserWindow w;
    const QList<QAction *> actions = w.toolbar()->actions();
    QStringList keys, tips;
    for (QAction *action : actions) {
        keys << action->data().toString();
        tips << action->toolTip();
        QCOMPARE(action->icon().pixmap(QSize(64, 64)).size(), QSize(24, 24));
        // The light-grey mask colour is drawn transparent.
        QCOMPARE(action->icon().pixmap(24, 24).toImage().pixelColor(0, 0).alpha(), 0);
    }
    QCOMPARE(keys, (QStringList{"Back", "Forward", "Stop", "Refresh", "Home", "Search"}));
    QCOMPARE(tips, (QStringList{"Indietro", "Avanti", "Interrompi", "Aggiorna", "Home", "Cerca"}));
}

void tst_frmBrowser::startingAddressIsNavigatedUnchanged_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("no scheme") << QStringLiteral("example.org");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("full address") << QStringLiteral("http://127.0.0.1:1/x y");
}

void tst_frmBrowser::startingAddressIsNavigatedUnchanged()
{
    QFETCH(QString, address);
    BrowserWindow w;
    w.form->setStartingAddress(address);
    w.load();
    QCOMPARE(w.box()->currentText(), address);
    QCOMPARE(w.box()->count(), 1);
    QCOMPARE(w.box()->itemText(0), address);
    // Appending the first entry is no pick: one navigation, with the timer already running.
    QCOMPARE(w.browser->calls, QStringList{QStringLiteral("Navigate:") + address});
    QCOMPARE(w.browser->timerAtCall, QList<bool>{true});
    QVERIFY(w.timer()->isActive());
}

void tst_frmBrowser::enterNavigatesToBoxTextOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("host alone") << QStringLiteral("example.org");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks kept") << QStringLiteral("  a b  ");
}

void tst_frmBrowser::enterNavigatesToBoxTextOnce()
{
    QFETCH(QString, text);
    BrowserWindow w;
    w.load();
    w.box()->addItem(QStringLiteral("http://other/"));
    w.typeAndEnter(text);
    QCOMPARE(w.browser->calls, QStringList{QStringLiteral("Navigate:") + text});
    QCOMPARE(w.browser->timerAtCall, QList<bool>{true});
    QVERIFY(w.timer()->isActive());
    // The box's own handling of Enter added nothing to the list.
    QCOMPARE(w.box()->count(), 1);
    // The page has the keyboard now, as in other browsers.
    QVERIFY(w.browser->hasFocus());
}

void tst_frmBrowser::otherKeysDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    QTest::newRow("line feed") << int(Qt::Key_J) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Enter, a line feed") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier);
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("arrow") << int(Qt::Key_Left) << int(Qt::NoModifier);
}

void tst_frmBrowser::otherKeysDoNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    BrowserWindow w;
    w.load();
    w.box()->setFocus();
    QTest::keyClick(w.box(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(w.browser->calls.isEmpty());
    QVERIFY(!w.timer()->isActive());
}

void tst_frmBrowser::pickFromListNavigates()
{
    BrowserWindow w;
    w.load();
    w.box()->addItems({QStringLiteral("http://a/"), QStringLiteral("http://b/")});
    w.box()->setCurrentIndex(0);
    QVERIFY(w.browser->calls.isEmpty()); // a selection by the program alone is no pick
    w.box()->showPopup();
    QAbstractItemView *list = w.box()->view();
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(w.browser->calls, QStringList{QStringLiteral("Navigate:http://b/")});
    QVERIFY(w.timer()->isActive());
}

void tst_frmBrowser::toolbarCommands_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("call");
    QTest::newRow("Back") << "Back"
                          << "GoBack";
    QTest::newRow("Forward") << "Forward"
                             << "GoForward";
    QTest::newRow("Refresh") << "Refresh"
                             << "Refresh";
    QTest::newRow("Home") << "Home"
                          << "Navigate:it.wikipedia.org";
    QTest::newRow("Search") << "Search"
                            << "GoSearch";
}

void tst_frmBrowser::toolbarCommands()
{
    QFETCH(QString, key);
    QFETCH(QString, call);
    BrowserWindow w;
    w.load();
    w.browser->busy = true;
    w.button(key)->trigger();
    QCOMPARE(w.browser->calls, QStringList{call});
    QCOMPARE(w.browser->timerAtCall, QList<bool>{true});
    QTRY_COMPARE(w.caption(), frmBrowser::BusyCaption);
}

void tst_frmBrowser::unknownKeyOnlyEnablesTimer_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("wrong case") << "back";
    QTest::newRow("trailing space") << "Stop ";
    QTest::newRow("empty") << "";
}

void tst_frmBrowser::unknownKeyOnlyEnablesTimer()
{
    QFETCH(QString, key);
    BrowserWindow w;
    w.load();
    w.browser->locationName = QStringLiteral("Pagina");
    w.click(key);
    QVERIFY(w.browser->calls.isEmpty());
    QVERIFY(w.timer()->isActive());
    w.waitIdle();
    QCOMPARE(w.caption(), QStringLiteral("Pagina"));
}

void tst_frmBrowser::stopEndsPollingAndShowsName()
{
    BrowserWindow w;
    w.load();
    w.browser->busy = true;
    w.typeAndEnter(QStringLiteral("slow.example"));
    QTRY_COMPARE(w.caption(), frmBrowser::BusyCaption);
    w.browser->locationName = QStringLiteral("Vecchia");
    w.button(QStringLiteral("Stop"))->trigger();
    QCOMPARE(w.browser->calls.last(), QStringLiteral("Stop"));
    QCOMPARE(w.browser->timerAtCall.last(), false);
    QCOMPARE(w.caption(), QStringLiteral("Vecchia"));
    QTest::qWait(30);
    QCOMPARE(w.caption(), QStringLiteral("Vecchia")); // still busy, but nothing polls
    w.browser->locationName = QStringLiteral("Dopo");
    emit w.browser->DownloadComplete();
    QCOMPARE(w.caption(), QStringLiteral("Dopo"));
}

void tst_frmBrowser::ticksShowBusyThenName()
{
    BrowserWindow w;
    w.load();
    w.browser->busy = true;
    w.typeAndEnter(QStringLiteral("a.example"));
    QTRY_COMPARE(w.caption(), frmBrowser::BusyCaption);
    QTest::qWait(20);
    QVERIFY(w.timer()->isActive());
    w.browser->locationName = QStringLiteral("Titolo");
    w.browser->busy = false;
    w.waitIdle();
    QCOMPARE(w.caption(), QStringLiteral("Titolo"));
}

void tst_frmBrowser::emptyLocationNameGivesEmptyCaption()
{
    BrowserWindow w;
    w.load();
    w.browser->locationName = QStringLiteral("x");
    emit w.browser->DownloadComplete();
    QCOMPARE(w.caption(), QStringLiteral("x"));
    w.browser->locationName.clear();
    w.click(QStringLiteral("Refresh"));
    w.waitIdle();
    QCOMPARE(w.caption(), QString());
}

void tst_frmBrowser::downloadCompleteWhileBusy()
{
    BrowserWindow w;
    w.load();
    w.browser->busy = true;
    w.browser->locationName = QStringLiteral("Parziale");
    w.typeAndEnter(QStringLiteral("a.example"));
    QTRY_COMPARE(w.caption(), frmBrowser::BusyCaption);
    emit w.browser->DownloadComplete();
    QCOMPARE(w.caption(), QStringLiteral("Parziale"));
    QTRY_COMPARE(w.caption(), frmBrowser::BusyCaption);
}

void tst_frmBrowser::refusedCommandIsSkipped()
{
    BrowserWindow w;
    w.load();
    w.browser->failing = {QStringLiteral("GoBack")};
    w.browser->locationName = QStringLiteral("Qui");
    w.button(QStringLiteral("Back"))->trigger();
    QVERIFY(w.timer()->isActive());
    w.waitIdle();
    QCOMPARE(w.caption(), QStringLiteral("Qui"));
    QVERIFY(w.reporter.reports.isEmpty());
}

void tst_frmBrowser::navigateFailureFromEnterIsSkipped()
{
    BrowserWindow w;
    w.load();
    w.browser->failing = {QStringLiteral("Navigate")};
    w.typeAndEnter(QStringLiteral("x"));
    QCOMPARE(w.browser->navigations().size(), 1);
    QVERIFY(w.reporter.reports.isEmpty());
}

void tst_frmBrowser::navigateFailureFromPickIsReported()
{
    BrowserWindow w;
    w.load();
    w.box()->addItem(QStringLiteral("http://a/"));
    w.browser->failing = {QStringLiteral("Navigate")};
    emit w.box()->activated(0);
    QCOMPARE(w.reporter.reports, QStringList{QStringLiteral("Navigate failed")});
    QVERIFY(w.form->isVisible());
}

void tst_frmBrowser::timerFailureIsReported()
{
    BrowserWindow w;
    w.load();
    w.browser->failing = {QStringLiteral("Busy")};
    w.click(QStringLiteral("Refresh"));
    QTRY_VERIFY(!w.reporter.reports.isEmpty());
    QCOMPARE(w.reporter.reports.first(), QStringLiteral("Busy failed"));
    w.browser->failing.clear();
    w.waitIdle();
}

void tst_frmBrowser::stopStepsStandAlone()
{
    BrowserWindow w;
    w.load();
    w.browser->failing = {QStringLiteral("Stop")};
    w.browser->locationName = QStringLiteral("Nome");
    w.button(QStringLiteral("Stop"))->trigger();
    QVERIFY(!w.timer()->isActive());
    QCOMPARE(w.caption(), QStringLiteral("Nome"));
    QVERIFY(w.reporter.reports.isEmpty());
}

void tst_frmBrowser::loadGoesOnWhenResizeFails()
{
    BrowserWindow w;
    w.browser->failing = {QStringLiteral("Resize")};
    w.form->setStartingAddress(QStringLiteral("a.example"));
    w.form->Load();
    // The failed resize made no report, and the steps after it ran.
    QCOMPARE(twipsGeometry(w.box()).top, 330.0f);
    QCOMPARE(twipsGeometry(w.box()).width, 6440.0f); // set before the failing step
    QCOMPARE(w.browser->navigations(), QStringList{QStringLiteral("Navigate:a.example")});
    QVERIFY(w.timer()->isActive());
    const QStringList reportsAtLoad = w.reporter.reports;
    // The resize events that showing raised went to the reporter; Form_Load's own call did not.
    for (const QString &report : reportsAtLoad)
        QCOMPARE(report, QStringLiteral("Resize failed"));
}

void tst_frmBrowser::resizeFailureIsReported()
{
    BrowserWindow w;
    w.load();
    w.browser->failing = {QStringLiteral("Resize")};
    w.form->resize(600, 500);
    QTRY_VERIFY(!w.reporter.reports.isEmpty());
    QCOMPARE(w.reporter.reports.last(), QStringLiteral("Resize failed"));
    QCOMPARE(twipsGeometry(w.box()).width, 8900.0f);
    QCOMPARE(twipsGeometry(w.browser).width, 6440.0f);
}

void tst_frmBrowser::addressHistoryMostRecentFirst()
{
    BrowserWindow w;
    w.load();
    w.browser->completeLoad(QStringLiteral("http://a/"), QStringLiteral("A"));
    w.browser->completeLoad(QStringLiteral("http://b/"), QStringLiteral("B"));
    w.browser->completeLoad(QStringLiteral("http://a/"), QStringLiteral("A di nuovo"));
    QStringList entries;
    for (int i = 0; i < w.box()->count(); ++i)
        entries << w.box()->itemText(i);
    QCOMPARE(entries, (QStringList{"http://a/", "http://b/"}));
    QCOMPARE(w.box()->currentText(), QStringLiteral("http://a/"));
    QCOMPARE(w.caption(), QStringLiteral("A di nuovo"));
}

void tst_frmBrowser::addressHistoryPickDoesNotNavigate()
{
    BrowserWindow w;
    w.load();
    w.browser->completeLoad(QStringLiteral("http://a/"), QStringLiteral("A"));
    // The selection made while the list was updated raised a click that did nothing.
    QVERIFY(w.browser->calls.isEmpty());
    QVERIFY(!w.timer()->isActive());
    // And navigation works again afterwards, also when the update failed half-way.
    w.browser->failing = {QStringLiteral("LocationURL")};
    w.browser->completeLoad(QStringLiteral("http://b/"), QStringLiteral("B"));
    QVERIFY(!w.reporter.reports.isEmpty());
    w.browser->failing.clear();
    w.typeAndEnter(QStringLiteral("c.example"));
    QCOMPARE(w.browser->navigations(), QStringList{QStringLiteral("Navigate:c.example")});
}

void tst_frmBrowser::altIFocusesAddressBox()
{
    BrowserWindow w;
    w.load();
    QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
    w.browser->setFocus();
    QTest::keyClick(w.form.get(), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(w.box()->hasFocus());
    QVERIFY(w.browser->calls.isEmpty());
}

void tst_frmBrowser::tabOrder()
{
    BrowserWindow w;
    w.load();
    w.browser->setFocusPolicy(Qt::StrongFocus);
    w.browser->setFocus();
    QTest::keyClick(w.form.get(), Qt::Key_Tab);
    QTRY_VERIFY(w.box()->hasFocus());
    auto *label = w.form->findChild<QLabel *>(QStringLiteral("lblAddress"));
    QCOMPARE(label->buddy(), w.box());
}

TRELVANE_TEST_MAIN(tst_frmBrowser)
#include "tst_frmBrowser.moc"
