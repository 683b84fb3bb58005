/*
 * Checks the settings store through real files in a fresh temporary folder, so that each test
 * begins with nothing stored. init redirects Qt's native per-user settings there before the test
 * makes its first store call. The tests then work from one end or the other: they plant raw text
 * with writeConf and read it through the store, or save through the store and look at the
 * resulting file. The last tests put a file or folder in the way and expect Failure.
 */
#include "platform/Failure.h"
#include "platform/QtSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using trelvane::Failure;
using trelvane::QtSettingsStore;

// The real store, pointed at a temporary folder.
class tst_QtSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void absentGivesDefault();
    void writtenValueIsReadBackAndKeepsOthers();
    void storedTextComesBackAsText_data();
    void storedTextComesBackAsText();
    void unparsableFileIsNotOverwritten();
    void unwritableStoreFails();
    void unreadableStoreFails();

private:
    QString confFile() const { return m_dir->filePath(QStringLiteral("trelvane/trelvane.conf")); }
    // Makes the folder first, because QFile does not create missing parents. A failed QVERIFY
    // returns from this helper alone: the test is marked as failed, but its caller goes on.
    void writeConf(const QByteArray &contents)
    {
        QDir().mkpath(m_dir->filePath(QStringLiteral("trelvane")));
        QFile file(confFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QtSettingsStore m_store;
};

void tst_QtSettingsStore::init()
{
    // Assigning the new folder deletes the one from the test before. setPath has to follow each
    // time, since the new folder has another path and m_store is kept for the whole run.
    m_dir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
}

void tst_QtSettingsStore::absentGivesDefault()
{
    QCOMPARE(m_store.GetSetting("trelvane", "Options", "Show Tips at Startup", "1"),
             QStringLiteral("1"));
    // Reading must not create the file as a side effect.
    QVERIFY(!QFile::exists(confFile()));
}

void tst_QtSettingsStore::writtenValueIsReadBackAndKeepsOthers()
{
    // One neighbour is in the group being saved and one in another group, so losing either the
    // rest of the group or the rest of the file is noticed.
    writeConf("[Options]\nAltro=conservato\n[Finestra]\nx=3\n");
    m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "0");
    QCOMPARE(m_store.GetSetting("trelvane", "Options", "Show Tips at Startup", "1"),
             QStringLiteral("0"));
    // Opens the file apart from the store, to check what is on disk and not just what the store
    // answers.
    QSettings raw(confFile(), QSettings::IniFormat);
    QCOMPARE(raw.value("Options/Altro").toString(), QStringLiteral("conservato"));
    QCOMPARE(raw.value("Finestra/x").toString(), QStringLiteral("3"));
    QCOMPARE(raw.value("Options/Show Tips at Startup").toString(), QStringLiteral("0"));
}

void tst_QtSettingsStore::storedTextComesBackAsText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    // The key is written as QSettings escapes it in the file, %20 for a blank. A key present with
    // no value must give empty text, not the default "1".
    QTest::newRow("empty") << QByteArray("Show%20Tips%20at%20Startup=") << QString();
    QTest::newRow("word") << QByteArray("Show%20Tips%20at%20Startup=abc") << "abc";
    // The quotes keep the leading blank, which INI parsing would otherwise trim.
    QTest::newRow("quoted blank") << QByteArray("Show%20Tips%20at%20Startup=\" 1\"") << " 1";
    // QSettings takes an unquoted comma as a list separator, so this value arrives as the two
    // strings "1" and "2" and has to come back as one text.
    QTest::newRow("list") << QByteArray("Show%20Tips%20at%20Startup=1, 2") << "1, 2";
}

void tst_QtSettingsStore::storedTextComesBackAsText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    writeConf("[Options]\n" + line + "\n");
    QCOMPARE(m_store.GetSetting("trelvane", "Options", "Show Tips at Startup", "1"), text);
}

void tst_QtSettingsStore::unparsableFileIsNotOverwritten()
{
    const QByteArray broken("[Options\nShow%20Tips%20at%20Startup=0\n\x01\x02[[[\n");
    writeConf(broken);
    try {
        // Throwing Failure and returning normally are both accepted, since the file's contents
        // decide below. An exception of another type would still fail the test.
        m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "1");
    } catch (const Failure &) {
    }
    QFile file(confFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // Either the file is left as it was, or QSettings could read it and kept what it held.
    if (after != broken)
        QVERIFY(after.contains("Show%20Tips%20at%20Startup=1"));
}

void tst_QtSettingsStore::unwritableStoreFails()
{
    // Where the store's folder should be there is a file: nothing can be written.
    QFile blocker(m_dir->filePath(QStringLiteral("trelvane")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY_THROWS_EXCEPTION(Failure, m_store.SaveSetting("trelvane", "Options", "k", "1"));
}

void tst_QtSettingsStore::unreadableStoreFails()
{
    // A folder in the settings file's place can be neither read nor written, nor is it lost.
    QVERIFY(QDir().mkpath(confFile()));
    // The read must throw here and not fall back to the default "1", which would hide that the
    // settings could not be read.
    QVERIFY_THROWS_EXCEPTION(Failure, m_store.GetSetting("trelvane", "Options", "k", "1"));
    QVERIFY_THROWS_EXCEPTION(Failure, m_store.SaveSetting("trelvane", "Options", "k", "1"));
    QVERIFY(QFileInfo(confFile()).isDir());
}

QTEST_GUILESS_MAIN(tst_QtSettingsStore)
#include "tst_QtSettingsStore.moc"
