#include "RecordingMessageBox.h"
#include "RecordingReporter.h"
#include "RecordingStarter.h"
#include "TestMain.h"

#include "about/frmAbout.h"
#include "app/AppInfo.h"
#include "platform/RegFileRegistry.h"
#include "platform/SystemFileTest.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace trelvane;

namespace {

struct AboutWindow {
    QTemporaryDir dir;
    AppInfo app{QStringLiteral("Trelvane"), 1, 0, 3, QStringLiteral("trelvane"), dir.path()};
    SystemFileTest files;
    RecordingStarter starter;
    RecordingMessageBox messages;
    RecordingReporter reporter;
    QWidget owner;
    QPointer<frmAbout> form;

    AboutWindow()
    {
        owner.setGeometry(300, 200, 600, 500);
        QFile program(dir.filePath("msinfo"));
        program.open(QIODevice::WriteOnly);
        QFile registry(dir.filePath("registry.reg"));
        registry.open(QIODevice::WriteOnly);
        registry.write(
            "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n"
            "\"PATH\"=\"" +
            program.fileName().toUtf8() + "\"\r\n");
        registry.close();
    }
    ~AboutWindow() { delete form; }

    void make()
    {
        form = new frmAbout(
            app, std::make_unique<RegFileRegistry>(dir.filePath("registry.reg"), nullptr), files,
            starter, messages, reporter, &owner);
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    bool open()
    {
        owner.show();
        make();
        if (!form->Load())
            return false;
        form->show();
        return QTest::qWaitForWindowExposed(form);
    }
    QString label(const char *name) const
    {
        return form->findChild<QLabel *>(QLatin1String(name))->text();
    }
    QPushButton *button(const char *name) const
    {
        return form->findChild<QPushButton *>(QLatin1String(name));
    }
};

} // namespace

class tst_frmAbout : public QObject {
    Q_OBJECT

private slots:
    void storedWindow();
    void loadWritesVersionAndTitle_data();
    void loadWritesVersionAndTitle();
    void centredOverOwner();
    void etchedSeparator();
    void escAndEnterClose_data();
    void escAndEnterClose();
    void enterOnSysInfoStarts();
    void altSStarts();
    void twoPressesStartTwice();
};

void tst_frmAbout::storedWindow()
{
    AboutWindow w;
    w.make();
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Informazioni su Trelvane"));
    QCOMPARE(w.form->property("Tag").toString(), QStringLiteral("Informazioni su Trelvane"));
    QCOMPARE(w.form->size(), QSize(377, 242));
    QCOMPARE(w.form->minimumSize(), w.form->maximumSize());
    QCOMPARE(w.label("lblTitle"), QStringLiteral("Titolo applicazione"));
    QCOMPARE(w.label("lblVersion"), QStringLiteral("Versione"));
    QCOMPARE(w.label("lblDescription"), QStringLiteral("Descrizione applicazione"));
    QCOMPARE(w.label("lblDisclaimer"), QStringLiteral("Avviso: ..."));
    QCOMPARE(w.button("cmdSysInfo")->text(), QStringLiteral("&System Info..."));
    QCOMPARE(w.button("cmdSysInfo")->property("Tag").toString(), QStringLiteral("&System Info..."));
    QVERIFY(w.button("cmdOK")->isDefault());
    QCOMPARE(w.button("cmdOK")->geometry(), QRect(283, 175, 84, 23));
}

void tst_frmAbout::loadWritesVersionAndTitle_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::newRow("this build") << 1 << 0 << 3 << "Trelvane"
                                << "Versione 1.0.3";
    QTest::newRow("two digits") << 2 << 10 << 0 << "Altro <b>titolo</b>"
                                << "Versione 2.10.0";
}

void tst_frmAbout::loadWritesVersionAndTitle()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, title);
    QFETCH(QString, version);
    AboutWindow w;
    w.app = AppInfo{title, major, minor, revision, QStringLiteral("trelvane"), w.dir.path()};
    QVERIFY(w.open());
    QCOMPARE(w.label("lblVersion"), version);
    QCOMPARE(w.label("lblTitle"), title);
    QCOMPARE(w.form->findChild<QLabel *>("lblTitle")->textFormat(), Qt::PlainText);
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Informazioni su Trelvane"));
    QCOMPARE(w.label("lblDescription"), QStringLiteral("Descrizione applicazione"));
    QVERIFY(w.button("cmdOK")->hasFocus());
}

void tst_frmAbout::centredOverOwner()
{
    AboutWindow w;
    QVERIFY(w.open());
    QTRY_VERIFY(
        (w.form->frameGeometry().center() - w.owner.frameGeometry().center()).manhattanLength() <=
        1);
}

void tst_frmAbout::etchedSeparator()
{
    AboutWindow w;
    QVERIFY(w.open());
    QImage shot;
    QTRY_VERIFY((shot = w.form->grab().toImage()).pixelColor(100, 162) == QColor(128, 128, 128));
    QCOMPARE(shot.pixelColor(100, 163), QColor(255, 255, 255));
    QCOMPARE(shot.pixelColor(100, 164), QColor(255, 255, 255));
    QCOMPARE(shot.pixelColor(15, 162),
             QColor(128, 128, 128)); // the grey line starts a pixel further left
    QVERIFY(shot.pixelColor(15, 163) != QColor(255, 255, 255));
    // The icon's transparent ground shows the box's light grey.
    QCOMPARE(shot.pixelColor(18, 18), QColor(192, 192, 192));
}

void tst_frmAbout::escAndEnterClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void tst_frmAbout::escAndEnterClose()
{
    QFETCH(int, key);
    AboutWindow w;
    QVERIFY(w.open());
    QTest::keyClick(w.form->focusWidget(), Qt::Key(key));
    QTRY_VERIFY(w.form.isNull());
    QVERIFY(w.starter.asked.empty());
}

void tst_frmAbout::enterOnSysInfoStarts()
{
    AboutWindow w;
    QVERIFY(w.open());
    w.button("cmdSysInfo")->setFocus();
    QTest::keyClick(w.button("cmdSysInfo"), Qt::Key_Return);
    QCOMPARE(w.starter.started.size(), 1u);
    QVERIFY(w.form->isVisible());
}

void tst_frmAbout::altSStarts()
{
    AboutWindow w;
    QVERIFY(w.open());
    QVERIFY(QTest::qWaitForWindowActive(w.form));
    QTest::keyClick(w.form, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(w.starter.started.size(), 1u);
}

void tst_frmAbout::twoPressesStartTwice()
{
    AboutWindow w;
    QVERIFY(w.open());
    w.button("cmdSysInfo")->click();
    w.button("cmdSysInfo")->click();
    QCOMPARE(w.starter.started.size(), 2u);
    QVERIFY(w.messages.shown.isEmpty());
    // Without the program, each press shows the message, and the window stays open.
    QFile::remove(w.dir.filePath("msinfo"));
    w.button("cmdSysInfo")->click();
    w.button("cmdSysInfo")->click();
    QCOMPARE(w.messages.shown, QStringList(2, frmAbout::UnavailableText));
    QVERIFY(w.form->isVisible());
}

TRELVANE_TEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
