/*
 * Feeds registry export files, written out as byte literals, to RegFileParser::parse and checks
 * the nested map it returns: full key path in lower case, then value name in lower case, then type
 * and bytes. Good value lines, the making and deleting of keys, and UTF-16 input are compared byte
 * for byte, while malformed input has to end in a Failure. Qt Test runs the slot ending in _data
 * first and then its namesake once for each row. Expected texts are UTF-8 with a closing zero,
 * whatever encoding the file used.
 */
#include "platform/Failure.h"
#include "platform/RegFileParser.h"
#include "platform/RegistryApi.h"

#include <QTest>

using namespace trelvane;

Q_DECLARE_METATYPE(trelvane::RegFileParser::Value)

namespace {

// Gives the text as a little-endian UTF-16 file with its byte order mark. A character beyond
// U+FFFF goes out as its two surrogates, since QString already holds it so.
QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        // Low byte first: U+20AC goes out as AC 20.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Lookups need this spelling, lower case with the root in full, though the files write the key in
// capitals.
const QString Key = QStringLiteral("hkey_local_machine\\software\\prova");

} // namespace

class tst_RegFileParser : public QObject {
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void keysAboveExistAndDelete();
    void unicodeFile();
    void badFiles_data();
    void badFiles();
};

void tst_RegFileParser::values_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    // The explicit length keeps the closing zero: eight characters and the zero make 9. Without it
    // QByteArray would stop before the zero.
    QTest::newRow("text") << QByteArray("\"Path\"=\"C:\\\\x \\\"y\\\"\"") << "path" << RegSz
                          << QByteArray("C:\\x \"y\"\0", 9);
    QTest::newRow("default value") << QByteArray("@=\"d\"") << "" << RegSz << QByteArray("d\0", 2);
    QTest::newRow("accented text") << QByteArray("\"A\"=\"perch\xC3\xA9\"") << "a" << RegSz
                                   << QByteArray("perch\xC3\xA9\0", 8);
    // The number is kept as four bytes, lowest first, so 0x2a is 2A 00 00 00.
    QTest::newRow("dword") << QByteArray("\"N\"=dword:0000002a") << "n" << RegDword
                           << QByteArray("\x2a\0\0\0", 4);
    QTest::newRow("dword max") << QByteArray("\"N\"=DWORD:FFFFFFFF") << "n" << RegDword
                               << QByteArray("\xFF\xFF\xFF\xFF");
    // A blank after the comma is skipped, and a single digit is a whole byte: 7 gives 07.
    QTest::newRow("binary") << QByteArray("\"B\"=hex:01,ff, 7") << "b" << RegBinary
                            << QByteArray("\x01\xFF\x07");
    QTest::newRow("binary continued") << QByteArray("\"B\"=hex:01,02,\\\r\n  03,04") << "b"
                                      << RegBinary << QByteArray("\x01\x02\x03\x04");
    QTest::newRow("empty binary") << QByteArray("\"B\"=hex:") << "b" << RegBinary << QByteArray();
    // The number in brackets is hexadecimal, and a type the parser has no name for keeps its
    // number and bytes.
    QTest::newRow("unknown type kept")
        << QByteArray("\"U\"=hex(ab):01") << "u" << quint32(0xab) << QByteArray("\x01");
    QTest::newRow("REGEDIT4 expandable text")
        << QByteArray("\"E\"=hex(2):25,41,25,00") << "e" << RegExpandSz << QByteArray("%A%\0", 4);
    QTest::newRow("blanks around")
        << QByteArray("  \"S\" = \"x\"  ") << "s" << RegSz << QByteArray("x\0", 2);
}

void tst_RegFileParser::values()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    const auto keys = RegFileParser::parse("REGEDIT4\r\n\r\n; commento\r\n"
                                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n" +
                                           line + "\r\n");
    const RegFileParser::Value value = keys.value(Key).value(name);
    QCOMPARE(value.type, type);
    QCOMPARE(value.data, data);
}

// Opening A\B\C also makes A and A\B. The later deletion of A\B takes A\B\C with it but leaves A,
// and the value line below a deleted key is dropped without a Failure.
void tst_RegFileParser::keysAboveExistAndDelete()
{
    const auto keys = RegFileParser::parse("Windows Registry Editor Version 5.00\n"
                                           "[HKLM\\A\\B\\C]\n\"x\"=\"1\"\n"
                                           "[HKEY_LOCAL_MACHINE\\A\\D]\n\"y\"=\"2\"\n\"y\"=-\n"
                                           "[-HKEY_LOCAL_MACHINE\\A\\B]\n\"z\"=\"ignored\"\n");
    QVERIFY(keys.contains("hkey_local_machine\\a"));
    QVERIFY(keys.contains("hkey_local_machine\\a\\d"));
    QVERIFY(keys.value("hkey_local_machine\\a\\d").isEmpty());
    QVERIFY(!keys.contains("hkey_local_machine\\a\\b"));
    QVERIFY(!keys.contains("hkey_local_machine\\a\\b\\c"));
}

void tst_RegFileParser::unicodeFile()
{
    const QString text = QStringLiteral(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n"
        "\"T\"=\"\u00e8\u20ac\"\r\n\"M\"=hex(7):61,00,00,00,e8,00,00,00,00,00\r\n");
    const auto keys = RegFileParser::parse(utf16(text));
    // è takes two bytes in UTF-8 and € three, so with the zero the length is 6.
    QCOMPARE(keys.value(Key).value("t").data, QByteArray("\xC3\xA8\xE2\x82\xAC\0", 6));
    QCOMPARE(keys.value(Key).value("m").type, RegMultiSz);
    // Under the version 5.00 header the hex(7) bytes are UTF-16 units, turned into UTF-8 with both
    // closing zeros kept.
    QCOMPARE(keys.value(Key).value("m").data, QByteArray("a\0\xC3\xA8\0\0", 6));
}

void tst_RegFileParser::badFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no header") << QByteArray("[HKEY_LOCAL_MACHINE\\X]\n");
    QTest::newRow("odd UTF-16") << utf16(QStringLiteral("REGEDIT4\n")).append('x');
    // The unit D800 is written low byte first. The length is given because its first byte is zero.
    QTest::newRow("lone surrogate") << utf16(QStringLiteral("REGEDIT4\n\"")).append("\x00\xD8", 2);
    QTest::newRow("unknown root") << QByteArray("REGEDIT4\n[HKEY_NOWHERE\\X]\n");
    QTest::newRow("unclosed key") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\X\n");
    QTest::newRow("value before key") << QByteArray("REGEDIT4\n\"a\"=\"b\"\n");
    QTest::newRow("unclosed text") << QByteArray("REGEDIT4\n[HKLM\\X]\n\"a\"=\"b\n");
    QTest::newRow("bad hex digit") << QByteArray("REGEDIT4\n[HKLM\\X]\n\"a\"=hex:0g\n");
    QTest::newRow("hex byte too long") << QByteArray("REGEDIT4\n[HKLM\\X]\n\"a\"=hex:123\n");
    // Nine digits are one more than 32 bits can hold.
    QTest::newRow("dword too long") << QByteArray("REGEDIT4\n[HKLM\\X]\n\"a\"=dword:123456789\n");
    QTest::newRow("unknown data") << QByteArray("REGEDIT4\n[HKLM\\X]\n\"a\"=qword:1\n");
    QTest::newRow("text after value") << QByteArray("REGEDIT4\n[HKLM\\X]\n\"a\"=\"b\" c\n");
}

void tst_RegFileParser::badFiles()
{
    QFETCH(QByteArray, contents);
    QVERIFY_THROWS_EXCEPTION(Failure, RegFileParser::parse(contents));
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(tst_RegFileParser)
#include "tst_RegFileParser.moc"
