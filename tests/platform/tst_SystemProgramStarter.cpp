/*
 * Starts small shell scripts and checks that the path given is taken as one file name, whatever
 * characters it holds. Each script writes a marker file beside itself, and the tests poll for that
 * marker because the program runs in its own process. Where a path must fail first, the start is
 * tried before the script is created, so the order of those steps matters. The last test checks,
 * with ordinary, hidden and missing files, which paths the file test finds.
 */
#include "platform/SystemFileTest.h"
#include "platform/SystemProgramStarter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

using namespace trelvane;

// Real starts of real programs, and paths that a shell would take for commands.
class tst_SystemProgramStarter : public QObject {
    Q_OBJECT

private slots:
    void startedProgramRuns();
    void backslashIsASeparator();
    void unstartablePathsFail_data();
    void unstartablePathsFail();
    void nothingButTheNamedFileRuns_data();
    void nothingButTheNamedFileRuns();
    void leadingDashIsAFileName();
    void fileTest_data();
    void fileTest();

private:
    // A program that leaves a marker beside itself when it runs.
    QString makeMarkerProgram(const QString &path)
    {
        // The script builds the marker's name from $0, the path it was run by, so the marker lands
        // at path + ".ran". The quotes around it keep a path with blanks in one piece.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\necho ran > \"$0.ran\"\n");
        // Closed before it is started: Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path + QStringLiteral(".ran");
    }

    // Shared by all the tests of this class and not emptied between them, so each test uses file
    // names of its own.
    QTemporaryDir m_dir;
    SystemProgramStarter m_starter;
};

void tst_SystemProgramStarter::startedProgramRuns()
{
    // A command line split at blanks would look for a program called "con" and take the rest as
    // arguments.
    const QString program = m_dir.filePath(QStringLiteral("con spazi e -trattino"));
    const QString marker = makeMarkerProgram(program);
    m_starter.start(program.toStdString(), 1);
    QTRY_VERIFY(QFile::exists(marker));
}

void tst_SystemProgramStarter::backslashIsASeparator()
{
    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    const QString marker = makeMarkerProgram(m_dir.filePath(QStringLiteral("sub/MSINFO32.EXE")));
    // On a Unix file system a backslash is an ordinary character in a name, so this start succeeds
    // only if the separators are translated first.
    m_starter.start((m_dir.path() + QStringLiteral("\\sub\\MSINFO32.EXE")).toStdString(), 1);
    QTRY_VERIFY(QFile::exists(marker));
}

void tst_SystemProgramStarter::unstartablePathsFail_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("manca"));
    // A directory usually has its execute bit set, so a check of permissions alone would let it
    // through.
    QTest::newRow("directory") << m_dir.path();
    // The contents are a valid script, so the missing execute permission is the one thing that
    // stops it. The file is closed when this function ends, before the test runs.
    QFile plain(m_dir.filePath(QStringLiteral("non-eseguibile")));
    plain.open(QIODevice::WriteOnly);
    plain.write("#!/bin/sh\n");
    QTest::newRow("not executable") << plain.fileName();
}

void tst_SystemProgramStarter::unstartablePathsFail()
{
    QFETCH(QString, path);
    // The failure has to come out of start itself, as an exception, and not be noticed later.
    QVERIFY_THROWS_EXCEPTION(std::system_error, m_starter.start(path.toStdString(), 1));
}

void tst_SystemProgramStarter::nothingButTheNamedFileRuns_data()
{
    QTest::addColumn<QString>("tail");
    // The test puts "pwned" for %1 and appends the tail to "prog", so this row gives a single file
    // named "prog; touch pwned".
    QTest::newRow("semicolon") << "; touch %1";
    QTest::newRow("command substitution") << "$(touch %1)";
    QTest::newRow("backticks") << "`touch %1`";
    QTest::newRow("quotes") << "\"' ; touch %1 '\"";
    QTest::newRow("blanks") << " touch %1";
    QTest::newRow("ampersand") << " & touch %1 &";
}

void tst_SystemProgramStarter::nothingButTheNamedFileRuns()
{
    QFETCH(QString, tail);
    // A shell would run the command in the current directory.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QString pwned = m_dir.filePath(QStringLiteral("pwned"));
    // The name inside the tail is relative because a slash would split the path into folders, and
    // no file of that name could then be made.
    const QString path = m_dir.filePath(QStringLiteral("prog")) + tail.arg(QStringLiteral("pwned"));
    // Tried while the file does not exist yet; after makeMarkerProgram the same path is startable.
    QVERIFY_THROWS_EXCEPTION(std::system_error, m_starter.start(path.toStdString(), 1));
    // A path that names a real file with such a name runs that file, and nothing else.
    const QString marker = makeMarkerProgram(path);
    m_starter.start(path.toStdString(), 1);
    QTRY_VERIFY(QFile::exists(marker));
    // An absence cannot be polled for, so a stray command gets 50 ms to leave its file before the
    // check.
    QTest::qWait(50);
    QVERIFY(!QFile::exists(pwned));
}

void tst_SystemProgramStarter::leadingDashIsAFileName()
{
    // No program parses the path as options: "-rf" is the file of that name, here.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    QVERIFY_THROWS_EXCEPTION(std::system_error, m_starter.start("-rf", 1));
    const QString marker = makeMarkerProgram(m_dir.filePath(QStringLiteral("-rf")));
    // The kernel passes a script's path to /bin/sh as an argument, and a bare "-rf" would be read
    // there as options. The marker therefore appears only if the path handed on does not begin
    // with the dash.
    m_starter.start("-rf", 1);
    QTRY_VERIFY(QFile::exists(marker));
}

void tst_SystemProgramStarter::fileTest_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("found");
    QDir(m_dir.path()).mkpath(QStringLiteral("cartella"));
    for (const char *name : {"file.exe", ".nascosto"}) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        file.open(QIODevice::WriteOnly);
    }
    QTest::newRow("ordinary file") << m_dir.filePath("file.exe") << "file.exe";
    QTest::newRow("backslash") << m_dir.path() + "\\file.exe"
                               << "file.exe";
    QTest::newRow("directory") << m_dir.filePath("cartella") << "";
    QTest::newRow("hidden") << m_dir.filePath(".nascosto") << "";
    QTest::newRow("missing") << m_dir.filePath("manca") << "";
    // file.exe is an ordinary file, so nothing can lie below it. The lookup must answer with empty
    // text here and not throw.
    QTest::newRow("below a file") << m_dir.filePath("file.exe/x") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_SystemProgramStarter::fileTest()
{
    QFETCH(QString, path);
    QFETCH(QString, found);
    // What comes back is the bare name without its folder, and empty text stands for not found.
    QCOMPARE(QString::fromStdString(SystemFileTest().findFile(path.toStdString())), found);
}

QTEST_GUILESS_MAIN(tst_SystemProgramStarter)
#include "tst_SystemProgramStarter.moc"
