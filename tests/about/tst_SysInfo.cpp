#include "RecordingMessageBox.h"
#include "RecordingReporter.h"
#include "RecordingStarter.h"
#include "TestMain.h"

#include "about/frmAbout.h"
#include "app/AppInfo.h"
#include "platform/RegFileRegistry.h"
#include "platform/SystemFileTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace trelvane;

namespace {

const QByteArray TryOne = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n";
const QByteArray TryTwo = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n";

// The about window's two operations, with a registry file in a temporary folder.
struct SysInfo {
    QTemporaryDir dir;
    AppInfo app{QStringLiteral("Trelvane"), 1, 0, 3, QStringLiteral("trelvane"), dir.path()};
    SystemFileTest files;
    RecordingStarter starter;
    RecordingMessageBox messages;
    RecordingReporter reporter;
    std::unique_ptr<frmAbout> form;

    explicit SysInfo(QByteArray registry)
    {
        registry.replace("$DIR", dir.path().toUtf8());
        QFile file(dir.filePath(QStringLiteral("registry.reg")));
        file.open(QIODevice::WriteOnly);
        file.write("REGEDIT4\r\n\r\n" + registry);
        file.close();
        auto reg =
            std::make_unique<RegFileRegistry>(file.fileName(), [this](const QString &problem) {
                reporter.reportDescription(problem);
            });
        form = std::make_unique<frmAbout>(app, std::move(reg), files, starter, messages, reporter);
    }
    void makeFile(const QString &name)
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    std::string path(const char *tail) const
    {
        return (dir.path() + QLatin1String(tail)).toStdString();
    }
};

using Paths = std::vector<std::string>;

} // namespace

class tst_SysInfo : public QObject {
    Q_OBJECT

private slots:
    void startSysInfo_data();
    void startSysInfo();
    void getKeyValue_data();
    void getKeyValue();
    void textFillingTheBufferIsRead();
    void changeRightsAreRefused();
    void unusableRegistryFileIsReported();
    void hostileRegistryFiles();
};

void tst_SysInfo::startSysInfo_data()
{
    QTest::addColumn<QByteArray>("registry");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("asked"); // what the start was given, $DIR-relative
    QTest::addColumn<bool>("message");

    const QByteArray tryTwoWithFile = TryTwo + "\"MSINFO\"=\"$DIR\\\\due\"\r\n";
    QTest::newRow("try 1 present")
        << TryOne + "\"PATH\"=\"$DIR/uno/msinfo\"\r\n" + tryTwoWithFile
        << QStringList{"uno/msinfo", "due/MSINFO32.EXE"} << QStringList{"/uno/msinfo"} << false;
    QTest::newRow("try 1 names a missing file")
        << TryOne + "\"PATH\"=\"$DIR/manca\"\r\n" + tryTwoWithFile
        << QStringList{"due/MSINFO32.EXE"} << QStringList{"/manca"} << true;
    QTest::newRow("try 1 key without PATH")
        << TryOne + "\"ALTRO\"=\"x\"\r\n" + tryTwoWithFile << QStringList{"due/MSINFO32.EXE"}
        << QStringList{"\\due\\MSINFO32.EXE"} << false;
    QTest::newRow("try 1 empty text") << TryOne + "\"PATH\"=\"\"\r\n" + tryTwoWithFile
                                      << QStringList{"due/MSINFO32.EXE"} << QStringList{""} << true;
    QTest::newRow("try 1 expandable text")
        << TryOne + "\"PATH\"=hex(2):2f,62,69,6e,2f,73,68,00\r\n" + tryTwoWithFile
        << QStringList{"due/MSINFO32.EXE"} << QStringList{""} << true;
    QTest::newRow("try 1 a number") << TryOne + "\"PATH\"=dword:0000002a\r\n" + tryTwoWithFile
                                    << QStringList{"due/MSINFO32.EXE"} << QStringList{"42"} << true;
    QTest::newRow("try 1 binary filling the buffer")
        << TryOne + "\"PATH\"=hex:" + QByteArray("61,").repeated(1023) + "61\r\n" + tryTwoWithFile
        << QStringList{"due/MSINFO32.EXE"} << QStringList{} << true;
    QTest::newRow("try 2 with the file") << tryTwoWithFile << QStringList{"due/MSINFO32.EXE"}
                                         << QStringList{"\\due\\MSINFO32.EXE"} << false;
    QTest::newRow("try 2 without the file")
        << tryTwoWithFile << QStringList{"due/ALTRO.EXE"} << QStringList{} << true;
    QTest::newRow("try 2 names a directory")
        << tryTwoWithFile << QStringList{"due/MSINFO32.EXE/x"} << QStringList{} << true;
    QTest::newRow("try 2 ending in a separator")
        << TryTwo + "\"MSINFO\"=\"$DIR\\\\due\\\\\"\r\n"
        << QStringList{"due/MSINFO32.EXE"} << QStringList{"\\due\\\\MSINFO32.EXE"} << false;
    QTest::newRow("both missing") << QByteArray() << QStringList{} << QStringList{} << true;
    QTest::newRow("keys without values")
        << TryOne + TryTwo << QStringList{"MSINFO32.EXE"} << QStringList{} << true;
}

void tst_SysInfo::startSysInfo()
{
    QFETCH(QByteArray, registry);
    QFETCH(QStringList, files);
    QFETCH(QStringList, asked);
    QFETCH(bool, message);
    SysInfo s(registry);
    for (const QString &file : files)
        s.makeFile(file);
    s.form->StartSysInfo();
    Paths expected;
    for (const QString &tail : asked)
        expected.push_back(tail.isEmpty() || tail == "42" ? tail.toStdString()
                                                          : s.path(tail.toUtf8().constData()));
    QCOMPARE(s.starter.asked, expected);
    QCOMPARE(s.messages.shown, message ? QStringList{frmAbout::UnavailableText} : QStringList{});
    QCOMPARE(s.starter.started.size(), message ? 0u : 1u);
    QVERIFY(s.reporter.reports.isEmpty());
}

void tst_SysInfo::getKeyValue_data()
{
    QTest::addColumn<QByteArray>("registry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint16>("result");
    QTest::addColumn<QString>("keyVal");
    const QByteArray k = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n";
    QTest::newRow("text") << k + "\"V\"=\"testo\""
                          << "SOFTWARE\\Prova"
                          << "V" << qint16(-1) << "testo";
    QTest::newRow("names ignore case") << k + "\"V\"=\"testo\""
                                       << "software\\PROVA"
                                       << "v" << qint16(-1) << "testo";
    QTest::newRow("accents") << k + "\"V\"=\"perch\xC3\xA9\""
                             << "SOFTWARE\\Prova"
                             << "V" << qint16(-1) << QString::fromUtf8("perché");
    QTest::newRow("number in decimal") << k + "\"V\"=dword:ffffffff"
                                       << "SOFTWARE\\Prova"
                                       << "V" << qint16(-1) << "4294967295";
    QTest::newRow("text up to its first zero") << k + "\"V\"=hex(1):61,00,62,00"
                                               << "SOFTWARE\\Prova"
                                               << "V" << qint16(-1) << "a";
    QTest::newRow("binary keeps the text") << k + "\"V\"=hex:01,02"
                                           << "SOFTWARE\\Prova"
                                           << "V" << qint16(-1) << "prima";
    QTest::newRow("missing key empties") << k << "SOFTWARE\\Manca"
                                         << "V" << qint16(0) << "";
    QTest::newRow("missing value empties") << k << "SOFTWARE\\Prova"
                                           << "V" << qint16(0) << "";
    QTest::newRow("1024 bytes is too long") << k + "\"V\"=\"" + QByteArray(1024, 'x') + "\""
                                            << "SOFTWARE\\Prova"
                                            << "V" << qint16(0) << "";
}

void tst_SysInfo::getKeyValue()
{
    QFETCH(QByteArray, registry);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(qint16, result);
    QFETCH(QString, keyVal);
    SysInfo s(registry);
    QString text = QStringLiteral("prima");
    QCOMPARE(s.form->GetKeyValue(HKeyLocalMachine, key, value, text), result);
    QCOMPARE(text, keyVal);
}

void tst_SysInfo::textFillingTheBufferIsRead()
{
    // 1023 bytes and the terminating zero fill the 1024-byte buffer exactly.
    SysInfo s("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n\"V\"=\"" + QByteArray(1023, 'x') + "\"");
    QString text;
    QCOMPARE(s.form->GetKeyValue(HKeyLocalMachine, "SOFTWARE\\Prova", "V", text), qint16(-1));
    QCOMPARE(text, QString(1023, u'x'));
}

void tst_SysInfo::changeRightsAreRefused()
{
    // A read-only registry answers an open that asks for change rights as Windows does for a user
    // who may only read: access denied. The lookups ask for read rights alone.
    QTemporaryDir dir;
    QFile file(dir.filePath("r.reg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("REGEDIT4\r\n" + TryOne + "\"PATH\"=\"x\"\r\n");
    file.close();
    RegFileRegistry registry(file.fileName(), {});
    RegistryKey key = 0;
    QCOMPARE(registry.openKey(HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                              0x2003F, key),
             ErrorAccessDenied);
    QCOMPARE(registry.openKey(HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                              KeyRead, key),
             ErrorSuccess);
    registry.closeKey(key);
}

void tst_SysInfo::unusableRegistryFileIsReported()
{
    SysInfo s("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\r\n");
    s.form->StartSysInfo();
    QCOMPARE(s.reporter.reports.size(), 1);
    QVERIFY(s.reporter.reports.first().contains(QStringLiteral("riga 3")));
    QCOMPARE(s.messages.shown, QStringList{frmAbout::UnavailableText});
}

void tst_SysInfo::hostileRegistryFiles()
{
    {
        // A key name of 10,000 characters, among 10 MB of other keys.
        QByteArray big;
        const QByteArray longName(10000, 'k');
        while (big.size() < (10 << 20))
            big += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + longName + QByteArray::number(big.size()) +
                   "]\r\n\"V\"=hex:01,02,03\r\n";
        SysInfo s(big + TryOne + "\"PATH\"=\"$DIR/prog\"\r\n");
        s.makeFile("prog");
        s.form->StartSysInfo();
        QCOMPARE(s.starter.started.size(), 1u);
        QVERIFY(s.reporter.reports.isEmpty());
    }
    {
        // A directory where the file should be: reported, and no keys.
        QTemporaryDir dir;
        RecordingReporter reporter;
        RegFileRegistry registry(
            dir.path(), [&](const QString &problem) { reporter.reportDescription(problem); });
        RegistryKey key = 0;
        QCOMPARE(registry.openKey(HKeyLocalMachine, "SOFTWARE", KeyRead, key), ErrorFileNotFound);
        QCOMPARE(reporter.reports.size(), 1);
        QVERIFY(reporter.reports.first().contains(dir.path()));
    }
}

TRELVANE_TEST_MAIN(tst_SysInfo)
#include "tst_SysInfo.moc"
