/*
 * Turns the bytes of a registry file into a hash of folded key paths, each holding its folded
 * value names with their data. parse() decodes the text, checks the header and goes through the
 * lines, remembering the current key between them; LineParser steps through one value line, and
 * valueData() makes a type and bytes of what follows the "=". Order matters, as later lines add
 * to, replace or delete what earlier ones gave. fail() throws at the first error it is given, so a
 * caller gets no half-read result.
 */
#include "RegFileParser.h"

#include "CodePage.h"
#include "Failure.h"
#include "RegistryApi.h"

#include <QStringDecoder>
#include <QStringList>

namespace trelvane {

namespace {

// A root is recognised by either name, but key paths are stored under the long one.
struct Root {
    const char *name;
    const char *shortName;
    std::int32_t handle;
};

constexpr Root Roots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", HKeyClassesRoot},
    {"HKEY_CURRENT_USER", "HKCU", HKeyCurrentUser},
    {"HKEY_LOCAL_MACHINE", "HKLM", HKeyLocalMachine},
    {"HKEY_USERS", "HKU", HKeyUsers},
    {"HKEY_CURRENT_CONFIG", "HKCC", HKeyCurrentConfig},
};

[[noreturn]] void fail(qsizetype line, const QString &why)
{
    throw Failure(QStringLiteral("riga %1: %2").arg(line).arg(why).toStdString());
}

QString decode(QByteArrayView contents)
{
    if (contents.startsWith("\xFF\xFE")) {
        if (contents.size() % 2 != 0)
            fail(0, QStringLiteral("testo UTF-16 troncato (numero dispari di byte)"));
        QStringDecoder utf16(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        QString text = utf16(contents.sliced(2));
        if (utf16.hasError())
            fail(0, QStringLiteral("testo UTF-16 non valido"));
        return text;
    }
    if (contents.startsWith("\xFE\xFF"))
        fail(0, QStringLiteral("UTF-16 big-endian non è supportato"));
    // The mark is cut off so that it does not end up in front of the header.
    if (contents.startsWith("\xEF\xBB\xBF"))
        contents = contents.sliced(3);
    return CodePage::toText(contents);
}

// Folded names of the key and every key above it: a key exists when a key below it does.
void addKey(RegFileParser::Keys &keys, const QString &path)
{
    // Walks upwards: "a\b\c" adds "a\b\c", then "a\b", then "a". It can stop at the first one
    // present, because the keys above that are present too. A key that is already there keeps its
    // values.
    qsizetype end = path.size();
    while (end > 0) {
        const QString prefix = path.left(end);
        if (keys.contains(prefix))
            break;
        keys.insert(prefix, {});
        end = path.lastIndexOf(u'\\', end - 1);
    }
}

void removeKey(RegFileParser::Keys &keys, const QString &path)
{
    // The added backslash spares siblings: removing "a\b" takes "a\b\c" along but leaves "a\bc".
    const QString below = path + u'\\';
    for (auto it = keys.begin(); it != keys.end();) {
        if (it.key() == path || it.key().startsWith(below))
            it = keys.erase(it);
        else
            ++it;
    }
}

// A cursor over one value line, already joined with its continuation lines. It refers to the
// caller's string, which must outlive it and stay unchanged.
class LineParser {
public:
    LineParser(const QString &line, qsizetype number)
        : m_line(line)
        , m_number(number)
    {
    }

    // A quoted string at the position; escapes \\ and \" stand for \ and ".
    QString quoted()
    {
        expect(u'"');
        QString text;
        while (m_at < m_line.size()) {
            const QChar c = m_line.at(m_at++);
            if (c == u'"')
                return text;
            // A backslash before another character is kept, so "C:\\dir" and "C:\dir" both give
            // C:\dir.
            if (c == u'\\' && m_at < m_line.size() &&
                (m_line.at(m_at) == u'\\' || m_line.at(m_at) == u'"')) {
                text += m_line.at(m_at++);
                continue;
            }
            text += c;
        }
        fail(m_number, QStringLiteral("virgolette non chiuse"));
    }
    void expect(QChar c)
    {
        skipBlanks();
        if (m_at >= m_line.size() || m_line.at(m_at) != c)
            fail(m_number, QStringLiteral("atteso \"%1\"").arg(c));
        ++m_at;
    }
    void skipBlanks()
    {
        while (m_at < m_line.size() && (m_line.at(m_at) == u' ' || m_line.at(m_at) == u'\t'))
            ++m_at;
    }
    bool at(QLatin1StringView text) const
    {
        return QStringView(m_line).sliced(m_at).startsWith(text, Qt::CaseInsensitive);
    }
    bool peek(QChar c) const { return m_at < m_line.size() && m_line.at(m_at) == c; }
    // Checks no range: callers skip only what they have just matched.
    void skip(qsizetype count) { m_at += count; }
    QStringView rest() const { return QStringView(m_line).sliced(m_at).trimmed(); }
    void end()
    {
        skipBlanks();
        if (m_at != m_line.size())
            fail(m_number, QStringLiteral("testo in più dopo il valore"));
    }
    qsizetype number() const { return m_number; }

private:
    const QString &m_line;
    qsizetype m_number;
    qsizetype m_at = 0;
};

std::uint32_t hexNumber(QStringView digits, qsizetype line, int maxDigits)
{
    bool ok = false;
    const std::uint32_t number = digits.toUInt(&ok, 16);
    // toUInt() accepts a sign, so it is refused separately. Leading zeros count as digits: "001"
    // is too long for a byte.
    if (!ok || digits.isEmpty() || digits.size() > maxDigits || digits.startsWith(u'+') ||
        digits.startsWith(u'-'))
        fail(line, QStringLiteral("numero esadecimale non valido: \"%1\"").arg(digits));
    return number;
}

QByteArray hexBytes(QStringView list, qsizetype line)
{
    QByteArray bytes;
    // A byte takes two digits and a comma: "01,02,03" has 8 characters, and 8 / 3 + 1 reserves 3
    // bytes.
    bytes.reserve(list.size() / 3 + 1);
    const auto parts = list.split(u',');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i].trimmed();
        // A comma at the end of the list is accepted; an empty part anywhere else fails in
        // hexNumber().
        if (part.isEmpty() && i == parts.size() - 1)
            break;
        bytes.append(char(hexNumber(part, line, 2)));
    }
    return bytes;
}

bool isTextType(std::uint32_t type)
{
    return type == RegSz || type == RegExpandSz || type == RegMultiSz;
}

// Expects the position after the "=", with the deletion mark "-" already handled by parse().
RegFileParser::Value valueData(LineParser &p, bool unicodeFile)
{
    p.skipBlanks();
    if (p.peek(u'"')) {
        const QString text = p.quoted();
        p.end();
        // The quoted form carries no terminating zero, so one is added. The hex forms below get
        // none beyond what the file lists.
        return {RegSz, CodePage::fromText(text) + '\0'};
    }
    if (p.at(QLatin1StringView("dword:"))) {
        p.skip(6);
        const std::uint32_t number = hexNumber(p.rest(), p.number(), 8);
        QByteArray data(4, '\0');
        // Low byte first: dword:12345678 becomes the bytes 78 56 34 12.
        for (int i = 0; i < 4; ++i)
            data[i] = char((number >> (8 * i)) & 0xFF);
        return {RegDword, data};
    }
    // Stays in force for plain "hex:", which names no type.
    std::uint32_t type = RegBinary;
    if (p.at(QLatin1StringView("hex("))) {
        p.skip(4);
        const QStringView rest = p.rest();
        const qsizetype close = rest.indexOf(u')');
        if (close < 0)
            fail(p.number(), QStringLiteral("tipo non chiuso"));
        type = hexNumber(rest.first(close), p.number(), 8);
        // close was counted in the trimmed rest, so the position must pass the same blanks first.
        // With "2):" ahead, close is 1, and skipping 2 characters lands on the colon.
        p.skipBlanks();
        p.skip(close + 1);
        p.expect(u':');
    } else if (p.at(QLatin1StringView("hex:"))) {
        p.skip(4);
    } else {
        fail(p.number(), QStringLiteral("tipo di valore sconosciuto"));
    }
    QByteArray data = hexBytes(p.rest(), p.number());
    if (isTextType(type)) {
        // Texts are handed over in the system's code page; the file holds them as it was written.
        QString text;
        if (unicodeFile) {
            // Two bytes make one UTF-16 unit, low byte first: 41 00 gives "A". An odd byte at the
            // end is dropped.
            text.resize(data.size() / 2);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(char16_t(uchar(data[2 * i]) | uchar(data[2 * i + 1]) << 8));
        } else {
            text = CodePage::toText(data);
        }
        data = CodePage::fromText(text);
    }
    return {type, data};
}

} // namespace

std::int32_t RegFileParser::rootHandle(const QString &rootName)
{
    for (const Root &root : Roots) {
        if (rootName.compare(QLatin1StringView(root.name), Qt::CaseInsensitive) == 0 ||
            rootName.compare(QLatin1StringView(root.shortName), Qt::CaseInsensitive) == 0)
            return root.handle;
    }
    return 0;
}

QString RegFileParser::rootName(std::int32_t handle)
{
    for (const Root &root : Roots) {
        if (root.handle == handle)
            return QLatin1StringView(root.name);
    }
    // The empty name tells RegFileRegistry::openKey() that the handle is not a predefined root.
    return {};
}

RegFileParser::Keys RegFileParser::parse(QByteArrayView contents)
{
    const QString text = decode(contents);
    const QStringList lines = text.split(u'\n');
    Keys keys;

    qsizetype number = 0;
    const auto nextLine = [&]() -> QString {
        // Once a line is taken, number is that line's number counted from 1, as the error messages
        // give it.
        QString line = lines.at(number++);
        if (line.endsWith(u'\r'))
            line.chop(1);
        return line;
    };

    // Stops just past the first line that is not blank, so the header is at number - 1. In a blank
    // file that is the last line, which then fails the header test.
    while (number < lines.size() && nextLine().trimmed().isEmpty()) {
    }
    const QString header = lines.value(number - 1).trimmed();
    // The header, not the encoding of the file, decides how texts in hex form are read: as UTF-16
    // units for version 5.00, as code page bytes for REGEDIT4.
    bool unicodeFile = true;
    if (header == QLatin1String("REGEDIT4"))
        unicodeFile = false;
    else if (header != QLatin1String("Windows Registry Editor Version 5.00"))
        fail(number, QStringLiteral("manca l'intestazione di un file del registro"));

    QString currentKey;
    bool inDeletedKey = false;
    while (number < lines.size()) {
        // Kept for the messages, since continuation lines move number on.
        const qsizetype first = number + 1;
        QString line = nextLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                fail(first, QStringLiteral("chiave non chiusa da \"]\""));
            QString path = trimmed.mid(1, trimmed.size() - 2);
            const bool remove = path.startsWith(u'-');
            if (remove)
                path.remove(0, 1);
            while (path.endsWith(u'\\'))
                path.chop(1);
            const QString root = path.section(u'\\', 0, 0);
            const std::int32_t handle = rootHandle(root);
            if (!handle)
                fail(first, QStringLiteral("radice sconosciuta: \"%1\"").arg(root));
            // With the root written out in full, HKLM\Software and HKEY_LOCAL_MACHINE\Software
            // both become hkey_local_machine\software.
            const QString folded = fold(rootName(handle) + path.mid(root.size()));
            if (remove) {
                removeKey(keys, folded);
                // Value lines are now passed over, unparsed, until the next key header.
                inDeletedKey = true;
            } else {
                addKey(keys, folded);
                currentKey = folded;
                inDeletedKey = false;
            }
            continue;
        }
        // A value whose data goes on in the next lines ends each of them with "\".
        while (line.trimmed().endsWith(u'\\') && number < lines.size()) {
            line = line.trimmed();
            line.chop(1);
            line += nextLine().trimmed();
        }
        // Tested only after joining, so that the continuation lines of a skipped value are used up
        // with it and not read as lines of their own.
        if (inDeletedKey)
            continue;
        if (currentKey.isEmpty())
            fail(first, QStringLiteral("valore fuori da una chiave"));
        LineParser p(line, first);
        p.skipBlanks();
        // Stays empty for "@", the default value of the key.
        QString name;
        if (p.peek(u'@'))
            p.skip(1);
        else
            name = p.quoted();
        p.expect(u'=');
        p.skipBlanks();
        // The key exists at this point: addKey() put it in, and after a deletion inDeletedKey
        // keeps value lines from getting here.
        Values &values = keys[currentKey];
        if (p.peek(u'-')) {
            p.skip(1);
            p.end();
            values.remove(fold(name));
            continue;
        }
        // A name that occurs again under the same key replaces the earlier data.
        values.insert(fold(name), valueData(p, unicodeFile));
    }
    return keys;
}

} // namespace trelvane
