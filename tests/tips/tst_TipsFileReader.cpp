#include "platform/Failure.h"
#include "tips/TipsFileReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using trelvane::TipsFileReader;

class tst_TipsFileReader : public QObject {
    Q_OBJECT

private:
    // The bytes as a file in a temporary folder that lives as long as the test object.
    QString writeTips(const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(QStringLiteral("tips%1.txt").arg(++m_files)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        return file.fileName();
    }

    QTemporaryDir m_dir;
    int m_files = 0;

private slots:
    void lines_data();
    void lines();
    void fileReadInChunksGivesSameTips_data() { lines_data(); }
    void fileReadInChunksGivesSameTips();
    void markersAcrossChunkBoundaries();
    void missingFileFails();
    void hostileFiles_data();
    void hostileFiles();
};

void tst_TipsFileReader::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tips");
    QTest::newRow("five lines, CR LF") << QByteArray("uno\r\n\r\n  tre\r\nquattro\r\ncinque\r\n")
                                       << QStringList{"uno", "", "  tre", "quattro", "cinque"};
    QTest::newRow("no final marker") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("LF alone stays") << QByteArray("a\nb\nc\n") << QStringList{"a\nb\nc\n"};
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringList{"a\n", "b"};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("only markers") << QByteArray("\r\n\r\n") << QStringList{"", ""};
    QTest::newRow("blanks kept") << QByteArray("  \r\n\t x \r\n") << QStringList{"  ", "\t x "};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("UTF-8 accents")
        << QByteArray("perch\xC3\xA9 s\xC3\xAC\r\n") << QStringList{QString::fromUtf8("perché sì")};
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                  "ciao\r\n\xEF\xBB\xBF"
                                                  "x")
                                    << QStringList{"ciao", QChar(0xFEFF) + QStringLiteral("x")};
    QTest::newRow("Windows-1252 accents")
        << QByteArray("perch\xE9 s\xEC\r\n\x80 \x93x\x94\r\n")
        << QStringList{QString::fromUtf8("perché sì"), QString::fromUtf8("€ “x”")};
    QTest::newRow("one bad byte makes the whole file 1252")
        << QByteArray("caf\xC3\xA9\r\ncaf\xE9")
        << QStringList{QString::fromUtf8("cafÃ©"), QString::fromUtf8("café")};
    QTest::newRow("sequence cut by a marker is no UTF-8")
        << QByteArray("a\xC3\r\xA9")
        << QStringList{QString::fromUtf8("aÃ"), QString::fromUtf8("©")};
    QTest::newRow("NUL bytes kept")
        << QByteArray("a\0b\r\n", 5) << QStringList{QString::fromLatin1("a\0b", 3)};
}

void tst_TipsFileReader::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    QCOMPARE(TipsFileReader::tipsIn(bytes), tips);
}

void tst_TipsFileReader::fileReadInChunksGivesSameTips()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    const QString path = writeTips(bytes);
    QStringList read{"earlier"};
    TipsFileReader::appendTips(path, read);
    QCOMPARE(read, QStringList{"earlier"} + tips);
}

void tst_TipsFileReader::markersAcrossChunkBoundaries()
{
    // The file is read a mebibyte at a time: put a CR LF and a CR across the boundaries.
    constexpr int Chunk = 1 << 20;
    QByteArray bytes(Chunk - 1, 'a');
    bytes += "\r\n";
    bytes += QByteArray(Chunk - 2, 'b');
    bytes += "\r";
    bytes += "\xC3\xA9"; // starts the third chunk
    const QString path = writeTips(bytes);
    QStringList read;
    TipsFileReader::appendTips(path, read);
    QCOMPARE(read.size(), 3);
    QCOMPARE(read[0], QString(Chunk - 1, u'a'));
    QCOMPARE(read[1], QString(Chunk - 2, u'b'));
    QCOMPARE(read[2], QString::fromUtf8("é"));
}

void tst_TipsFileReader::missingFileFails()
{
    QStringList read{"kept"};
    QVERIFY_THROWS_EXCEPTION(trelvane::Failure,
                             TipsFileReader::appendTips(QStringLiteral("/nonexistent/x"), read));
    QCOMPARE(read, QStringList{"kept"});
}

void tst_TipsFileReader::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("longest");
    QByteArray noise(1 << 20, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &c : noise) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    const qsizetype noiseLines = TipsFileReader::tipsIn(noise).size();
    QTest::newRow("random bytes") << noise << noiseLines << qsizetype(-1);
    QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << qsizetype(1) << qsizetype(4096);
    QTest::newRow("one line of 50 MB")
        << QByteArray(50 << 20, 'x') << qsizetype(1) << qsizetype(50 << 20);
    QTest::newRow("a million empty lines")
        << QByteArray("\r\n").repeated(1000000) << qsizetype(1000000) << qsizetype(0);
}

void tst_TipsFileReader::hostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, longest);
    const QString path = writeTips(bytes);
    QStringList tips;
    TipsFileReader::appendTips(path, tips);
    QCOMPARE(tips.size(), count);
    QVERIFY(count > 0);
    if (longest >= 0) {
        qsizetype length = 0;
        for (const QString &tip : tips)
            length = std::max(length, tip.size());
        QCOMPARE(length, longest);
    }
}

QTEST_GUILESS_MAIN(tst_TipsFileReader)
#include "tst_TipsFileReader.moc"
