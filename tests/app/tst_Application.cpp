#include "TestMain.h"

#include "about/frmAbout.h"
#include "app/Application.h"
#include "browser/frmBrowser.h"
#include "tips/frmTip.h"

#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

using namespace trelvane;

// The application as a whole: what opens at start-up and on F1.
class tst_Application : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void tipWindowOpensOverBrowser();
    void noTipWindowWhenTurnedOff();
    void f1OpensAboutWindow();

private:
    static void turnTipsOff()
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "tst_Application",
                           "tst_Application");
        settings.setValue("Options/Show Tips at Startup", "0");
        settings.sync();
    }
    static QWidget *visibleNamed(const char *name)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->objectName() == QLatin1String(name))
                return widget;
        }
        return nullptr;
    }

    QTemporaryDir m_config;
};

void tst_Application::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    qputenv("TRELVANE_REGISTRY", m_config.filePath("registry.reg").toUtf8());
}

void tst_Application::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String("frmBrowser"))
            delete widget;
    }
}

void tst_Application::tipWindowOpensOverBrowser()
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "tst_Application", "tst_Application")
        .clear();
    Application app;
    app.start();
    QVERIFY(app.browserWindow()->isVisible());
    QWidget *tip = nullptr;
    QTRY_VERIFY((tip = visibleNamed("frmTip")));
    QVERIFY(tip->parentWidget() == nullptr); // a window of its own, with its taskbar button
    QVERIFY(QTest::qWaitForWindowActive(tip));
    // No tips file beside this test program: the instructions show.
    QCOMPARE(tip->findChild<QLabel *>("lblTipText")->text(), frmTip::missingFileText());
    QCOMPARE(app.browserWindow()->windowTitle(), QString());
}

void tst_Application::noTipWindowWhenTurnedOff()
{
    turnTipsOff();
    Application app;
    app.start();
    QVERIFY(app.browserWindow()->isVisible());
    QTest::qWait(100);
    QVERIFY(!visibleNamed("frmTip"));
}

void tst_Application::f1OpensAboutWindow()
{
    // Tips off, so that nothing covers the browser window.
    turnTipsOff();
    Application app;
    app.start();
    app.browserWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.browserWindow()));
    QTest::keyClick(app.browserWindow(), Qt::Key_F1);
    QWidget *about = nullptr;
    QTRY_VERIFY((about = visibleNamed("frmAbout")));
    QCOMPARE(about->parentWidget(), app.browserWindow());
    QVERIFY(about->isModal());
    QCOMPARE(about->findChild<QLabel *>("lblVersion")->text(), QStringLiteral("Versione 1.0.3"));
    QCOMPARE(about->findChild<QLabel *>("lblTitle")->text(), QStringLiteral("Trelvane"));
    QTest::keyClick(about, Qt::Key_Escape);
    QTRY_VERIFY(!visibleNamed("frmAbout"));
}

TRELVANE_TEST_MAIN(tst_Application)
#include "tst_Application.moc"
