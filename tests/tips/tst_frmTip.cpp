#include "FakeSettingsStore.h"
#include "FixedRandom.h"
#include "RecordingReporter.h"
#include "TestMain.h"

#include "app/AppInfo.h"
#include "tips/frmTip.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace trelvane;

namespace {

const QString SettingKey = QStringLiteral("trelvane/Options/Show Tips at Startup");

struct TipWindow {
    QTemporaryDir dir;
    AppInfo app{QStringLiteral("Trelvane"), 1, 0, 3, QStringLiteral("trelvane"), dir.path()};
    FakeSettingsStore settings;
    FixedRandom random;
    RecordingReporter reporter;
    QPointer<frmTip> form = new frmTip(app, settings, random, reporter);

    ~TipWindow() { delete form; }

    void writeTips(const QByteArray &bytes, const QString &name = frmTip::TipsFileName)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QLabel *tipText() const { return form->findChild<QLabel *>(QStringLiteral("lblTipText")); }
    QCheckBox *check() const
    {
        return form->findChild<QCheckBox *>(QStringLiteral("chkLoadTipsAtStartup"));
    }
    QPushButton *button(const char *name) const
    {
        return form->findChild<QPushButton *>(QLatin1String(name));
    }
    bool loadAndShow()
    {
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (!form->Load())
            return false;
        form->show();
        return QTest::qWaitForWindowExposed(form);
    }
};

} // namespace

class tst_frmTip : public QObject {
    Q_OBJECT

private slots:
    void storedWindow();
    void firstLoadStoresOneAndShowsTip();
    void storedZeroUnloadsUntouched();
    void nonZeroCountsAsOn_data();
    void nonZeroCountsAsOn();
    void settingThatIsNoNumberIsReported_data();
    void settingThatIsNoNumberIsReported();
    void failingStoreIsReported();
    void checkBoxStoresAtOnce();
    void missingFileText();
    void fileWithoutLinesLeavesLabelEmpty();
    void randomPick_data();
    void randomPick();
    void loadTipsAppends();
    void loadTipsMisses();
    void tipsFileNameIgnoresCase();
    void unreadableTipsFileIsReported();
    void tipShownAsPlainText();
    void escAndEnterClose_data();
    void escAndEnterClose();
    void enterOnNextShowsAnotherTip();
    void accessKeys();
};

void tst_frmTip::storedWindow()
{
    TipWindow w;
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Suggerimento del giorno"));
    QCOMPARE(w.form->geometry(), QRect(158, 160, 361, 219));
    QVERIFY(!(w.form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!w.check()->isChecked());
    QCOMPARE(w.check()->text(), QStringLiteral("&Mostra i suggerimenti all'avvio"));
    QCOMPARE(w.button("cmdNextTip")->text(), QStringLiteral("&Successivo"));
    QVERIFY(w.button("cmdOK")->isDefault());
    QCOMPARE(w.tipText()->text(), QString());
    QCOMPARE(w.form->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Non tutti sanno che..."));
    QCOMPARE(w.tipText()->palette().color(QPalette::Window), QColor(255, 255, 255));
}

void tst_frmTip::firstLoadStoresOneAndShowsTip()
{
    TipWindow w;
    w.writeTips("primo\r\nsecondo\r\n");
    QVERIFY(w.loadAndShow());
    QVERIFY(w.check()->isChecked());
    QCOMPARE(w.settings.writes, QStringList{"1"});
    QCOMPARE(w.settings.values.value(SettingKey), QStringLiteral("1"));
    QCOMPARE(w.random.seeded, 1);
    QCOMPARE(w.tipText()->text(), QStringLiteral("primo"));
    QVERIFY(w.button("cmdOK")->hasFocus());
    QVERIFY(w.reporter.reports.isEmpty());
}

void tst_frmTip::storedZeroUnloadsUntouched()
{
    TipWindow w;
    w.writeTips("primo\r\n");
    w.settings.values.insert(SettingKey, QStringLiteral("0"));
    QVERIFY(!w.form->Load());
    QVERIFY(w.settings.writes.isEmpty());
    QCOMPARE(w.random.seeded, 0);
    QCOMPARE(w.tipText()->text(), QString());
    QVERIFY(!w.form->isVisible());
}

void tst_frmTip::nonZeroCountsAsOn_data()
{
    QTest::addColumn<QString>("stored");
    for (const char *text : {"1", "2", "-1", " 1", "1e9", "0.6"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void tst_frmTip::nonZeroCountsAsOn()
{
    QFETCH(QString, stored);
    TipWindow w;
    w.settings.values.insert(SettingKey, stored);
    QVERIFY(w.form->Load());
    QCOMPARE(w.settings.values.value(SettingKey), QStringLiteral("1"));
}

void tst_frmTip::settingThatIsNoNumberIsReported_data()
{
    QTest::addColumn<QString>("stored");
    for (const char *text : {"", "abc", "1x", "99999999999", "0.4 volte"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void tst_frmTip::settingThatIsNoNumberIsReported()
{
    QFETCH(QString, stored);
    TipWindow w;
    w.settings.values.insert(SettingKey, stored);
    QVERIFY(!w.form->Load());
    QCOMPARE(w.reporter.reports.size(), 1);
    QVERIFY(w.reporter.reports.first().contains(stored));
    QVERIFY(w.settings.writes.isEmpty());
    QCOMPARE(w.settings.values.value(SettingKey), stored);
}

void tst_frmTip::failingStoreIsReported()
{
    {
        TipWindow w;
        w.settings.failReads = true;
        QVERIFY(!w.form->Load());
        QCOMPARE(w.reporter.reports, QStringList{"read failed"});
    }
    {
        // The write fails in the check box's handler; the load goes on and shows a tip.
        TipWindow w;
        w.writeTips("primo");
        w.settings.failWrites = true;
        QVERIFY(w.form->Load());
        QCOMPARE(w.reporter.reports, QStringList{"write failed"});
        QCOMPARE(w.tipText()->text(), QStringLiteral("primo"));
    }
}

void tst_frmTip::checkBoxStoresAtOnce()
{
    TipWindow w;
    QVERIFY(w.loadAndShow());
    QTest::mouseClick(w.check(), Qt::LeftButton);
    QCOMPARE(w.settings.writes, (QStringList{"1", "0"}));
    QTest::keyClick(w.check(), Qt::Key_Space);
    QCOMPARE(w.settings.writes, (QStringList{"1", "0", "1"}));
    QVERIFY(w.form->isVisible());
}

void tst_frmTip::missingFileText()
{
    TipWindow w;
    QVERIFY(w.loadAndShow());
    const QString text = w.tipText()->text();
    QCOMPARE(text.size(), 221);
    QCOMPARE(text, QStringLiteral(
                       "Impossibile trovare il file SUGGERIM.TXT\r\n\r\nCreare un file di testo "
                       "denominato SUGGERIM.TXT utilizzando il Blocco note e inserendo un "
                       "suggerimento per ogni riga. Inserire il file nella stessa directory "
                       "dell'applicazione. "));
    w.button("cmdNextTip")->click();
    QCOMPARE(w.tipText()->text(), text);
}

void tst_frmTip::fileWithoutLinesLeavesLabelEmpty()
{
    TipWindow w;
    w.writeTips("");
    QVERIFY(w.loadAndShow());
    QCOMPARE(w.tipText()->text(), QString());
    w.button("cmdNextTip")->click();
    QCOMPARE(w.tipText()->text(), QString());
}

void tst_frmTip::randomPick_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<float>("r");
    QTest::addColumn<QString>("shown");
    const float largestBelowOne = std::nextafter(1.0f, 0.0f);
    QTest::newRow("r = 0") << QByteArray("1\r2\r3") << 0.0f << "1";
    QTest::newRow("largest r, n = 3") << QByteArray("1\r2\r3") << largestBelowOne << "3";
    QTest::newRow("r = 0.33, n = 3") << QByteArray("1\r2\r3") << 0.33f << "1";
    // As a float 1/3 lies just above a third.
    QTest::newRow("r = 1/3, n = 3") << QByteArray("1\r2\r3") << 1.0f / 3 << "2";
    QTest::newRow("r = 0.5, n = 3") << QByteArray("1\r2\r3") << 0.5f << "2";
    QTest::newRow("largest r, n = 1") << QByteArray("solo") << largestBelowOne << "solo";
}

void tst_frmTip::randomPick()
{
    QFETCH(QByteArray, file);
    QFETCH(float, r);
    QFETCH(QString, shown);
    TipWindow w;
    w.writeTips(file);
    w.random.values = {0.0f, r};
    QVERIFY(w.form->Load());
    w.button("cmdNextTip")->click();
    QCOMPARE(w.tipText()->text(), shown);
}

void tst_frmTip::loadTipsAppends()
{
    TipWindow w;
    w.writeTips("1\r\n2\r\n3\r\n");
    const QString path = w.dir.filePath(frmTip::TipsFileName);
    w.random.values = {0.5f, 0.99f, 0.5f};
    QCOMPARE(w.form->LoadTips(path), qint16(-1));
    QCOMPARE(w.tipText()->text(), QStringLiteral("2"));
    QCOMPARE(w.form->LoadTips(path), qint16(-1));
    QCOMPARE(w.tipText()->text(), QStringLiteral("3")); // sixth of 1, 2, 3, 1, 2, 3
    w.button("cmdNextTip")->click();
    QCOMPARE(w.tipText()->text(), QStringLiteral("1")); // fourth
}

void tst_frmTip::loadTipsMisses()
{
    TipWindow w;
    w.writeTips("1\r\n");
    QVERIFY(QDir(w.dir.path()).mkdir(QStringLiteral("cartella")));
    w.writeTips("nascosto", QStringLiteral(".nascosto"));
    w.tipText()->setText(QStringLiteral("prima"));
    for (const QString &path : {QString(), w.dir.filePath(QStringLiteral("manca.txt")),
                                w.dir.filePath(QStringLiteral("cartella")),
                                w.dir.filePath(QStringLiteral(".nascosto"))}) {
        QCOMPARE(w.form->LoadTips(path), qint16(0));
        QCOMPARE(w.tipText()->text(), QStringLiteral("prima"));
    }
    // Nothing was added: a real load with the largest r still finds one tip.
    w.random.values = {std::nextafter(1.0f, 0.0f)};
    QCOMPARE(w.form->LoadTips(w.dir.filePath(frmTip::TipsFileName)), qint16(-1));
    QCOMPARE(w.tipText()->text(), QStringLiteral("1"));
}

void tst_frmTip::tipsFileNameIgnoresCase()
{
    TipWindow w;
    w.writeTips("minuscolo\r\n", QStringLiteral("suggerim.txt"));
    QVERIFY(w.form->Load());
    QCOMPARE(w.tipText()->text(), QStringLiteral("minuscolo"));
}

void tst_frmTip::unreadableTipsFileIsReported()
{
    // Found by the search, but every read fails.
    TipWindow w;
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), w.dir.filePath(frmTip::TipsFileName)));
    QVERIFY(!w.form->Load());
    QCOMPARE(w.reporter.reports.size(), 1);
    QVERIFY(w.reporter.reports.first().contains(frmTip::TipsFileName));
    QCOMPARE(w.settings.values.value(SettingKey), QStringLiteral("1"));
}

void tst_frmTip::tipShownAsPlainText()
{
    TipWindow w;
    w.writeTips("<b>grassetto</b> <img src=\"http://127.0.0.1:1/x.png\"> a < b"
                " \xE2\x80\xAE"
                "destra \x01\x1b[31m\r\n");
    QVERIFY(w.loadAndShow());
    QCOMPARE(w.tipText()->textFormat(), Qt::PlainText);
    QCOMPARE(w.tipText()->text(),
             QString::fromUtf8("<b>grassetto</b> <img src=\"http://127.0.0.1:1/x.png\"> a < b"
                               " \xE2\x80\xAE"
                               "destra \x01\x1b[31m"));
}

void tst_frmTip::escAndEnterClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void tst_frmTip::escAndEnterClose()
{
    QFETCH(int, key);
    TipWindow w;
    QVERIFY(w.loadAndShow());
    QTest::keyClick(w.form->focusWidget(), Qt::Key(key));
    QTRY_VERIFY(w.form.isNull()); // unloaded and deleted
}

void tst_frmTip::enterOnNextShowsAnotherTip()
{
    TipWindow w;
    w.writeTips("1\r\n2\r\n3\r\n");
    w.random.values = {0.0f, 0.5f};
    QVERIFY(w.loadAndShow());
    w.button("cmdNextTip")->setFocus();
    QTest::keyClick(w.button("cmdNextTip"), Qt::Key_Return);
    QCOMPARE(w.tipText()->text(), QStringLiteral("2"));
    QVERIFY(w.form->isVisible());
}

void tst_frmTip::accessKeys()
{
    TipWindow w;
    w.writeTips("Premete &X && poi Invio\r\n");
    w.random.values = {0.0f};
    QVERIFY(w.loadAndShow());
    QVERIFY(QTest::qWaitForWindowActive(w.form));
    QTest::keyClick(w.form, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(!w.check()->isChecked());
    QCOMPARE(w.settings.writes, (QStringList{"1", "0"}));
    w.random.values = {0.0f};
    QSignalSpy next(w.button("cmdNextTip"), &QPushButton::clicked);
    QTest::keyClick(w.form, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(next.size(), 1);
    // The tip's own access key moves the focus to OK and presses nothing.
    w.check()->setFocus();
    QTest::keyClick(w.form, Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(w.button("cmdOK")->hasFocus());
    QVERIFY(w.form->isVisible());
    QCOMPARE(w.tipText()->text(), QStringLiteral("Premete &X && poi Invio"));
}

TRELVANE_TEST_MAIN(tst_frmTip)
#include "tst_frmTip.moc"
