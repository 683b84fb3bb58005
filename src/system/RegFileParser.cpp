// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegFileParser.h"

#include "CodePage.h"
#include "RegistryApi.h"
#include "failure/Failure.h"

#include <algorithm>
#include <optional>

namespace trelvane {

namespace {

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

constexpr std::string_view Blanks = " \t\r\n\v\f";

[[noreturn]] void fail(std::size_t line, const std::string &why)
{
    throw Failure("riga " + std::to_string(line) + ": " + why);
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// UTF-16 code units, least significant byte first, to UTF-8, made to measure: the text of a
// whole file is no larger than it needs to be. Lone surrogates are refused when strict, and
// become U+FFFD otherwise.
std::string fromUtf16(std::string_view bytes, bool strict)
{
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) {
        return char32_t(static_cast<unsigned char>(bytes[2 * i]) |
                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    const auto forEach = [&](auto &&take) {
        for (std::size_t i = 0; i < units; ++i) {
            char32_t c = unit(i);
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
                unit(i + 1) <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                if (strict)
                    fail(0, "testo UTF-16 non valido");
                c = 0xFFFD;
            }
            take(c);
        }
    };
    std::size_t length = 0;
    forEach([&](char32_t c) { length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; });
    std::string text;
    text.reserve(length);
    forEach([&](char32_t c) { CodePage::appendUtf8(text, c); });
    return text;
}

char32_t lowerCase(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        const bool upperIsOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return ((c % 2 == 1) == upperIsOdd) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

// The folded form of a name, appended.
void appendFolded(std::string &folded, std::string_view name)
{
    const char *p = name.data();
    const char *end = p + name.size();
    while (p < end) {
        const auto lead = static_cast<unsigned char>(*p);
        if (lead < 0x80) {
            folded += char(lowerCase(lead));
            ++p;
            continue;
        }
        const CodePage::Utf8Scan scan = CodePage::scanUtf8(p, std::min(end, p + 4), true);
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (scan.invalid && scan.stop == p) {
            folded += *p++; // not UTF-8: kept as it is
            continue;
        }
        char32_t c = lead & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            c = c << 6 | (static_cast<unsigned char>(p[i]) & 0x3F);
        CodePage::appendUtf8(folded, lowerCase(c));
        p += length;
    }
}

const Root *rootOf(std::string_view name)
{
    for (const Root &root : Roots) {
        if (equalsIgnoringCase(name, root.name) || equalsIgnoringCase(name, root.shortName))
            return &root;
    }
    return nullptr;
}

class LineParser {
public:
    LineParser(std::string_view line, std::size_t number)
        : m_line(line)
        , m_number(number)
    {
    }

    // A quoted string at the position; escapes \\ and \" stand for \ and ".
    std::string quoted()
    {
        expect('"');
        std::string text;
        while (m_at < m_line.size()) {
            const char c = m_line[m_at++];
            if (c == '"')
                return text;
            if (c == '\\' && m_at < m_line.size() &&
                (m_line[m_at] == '\\' || m_line[m_at] == '"')) {
                text += m_line[m_at++];
                continue;
            }
            text += c;
        }
        fail(m_number, "virgolette non chiuse");
    }
    void expect(char c)
    {
        skipBlanks();
        if (m_at >= m_line.size() || m_line[m_at] != c)
            fail(m_number, std::string("atteso «") + c + "»");
        ++m_at;
    }
    void skipBlanks()
    {
        while (m_at < m_line.size() && (m_line[m_at] == ' ' || m_line[m_at] == '\t'))
            ++m_at;
    }
    bool at(std::string_view text) const
    {
        return startsWithIgnoringCase(m_line.substr(m_at), text);
    }
    bool peek(char c) const { return m_at < m_line.size() && m_line[m_at] == c; }
    void skip(std::size_t count) { m_at = std::min(m_line.size(), m_at + count); }
    std::string_view rest() const { return trimmed(m_line.substr(m_at)); }
    void end()
    {
        skipBlanks();
        if (m_at != m_line.size())
            fail(m_number, "testo in più dopo il valore");
    }
    std::size_t number() const { return m_number; }

private:
    std::string_view m_line;
    std::size_t m_number;
    std::size_t m_at = 0;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::uint32_t hexNumber(std::string_view digits, std::size_t line, std::size_t maxDigits)
{
    std::uint32_t number = 0;
    bool ok = !digits.empty() && digits.size() <= maxDigits;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            ok = false;
            break;
        }
        number = number << 4 | std::uint32_t(digit);
    }
    if (!ok)
        fail(line, "numero esadecimale non valido: «" + std::string(digits.substr(0, 40)) + "»");
    return number;
}

std::string hexBytes(std::string_view list, std::size_t line)
{
    std::string bytes;
    bytes.reserve(list.size() / 3 + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string_view part = trimmed(
            list.substr(start, comma == std::string_view::npos ? list.npos : comma - start));
        if (comma == std::string_view::npos) {
            // A trailing comma, or nothing at all, ends the list.
            if (!part.empty())
                bytes += char(hexNumber(part, line, 2));
            break;
        }
        bytes += char(hexNumber(part, line, 2));
        start = comma + 1;
    }
    return bytes;
}

bool isTextType(std::uint32_t type)
{
    return type == RegSz || type == RegExpandSz || type == RegMultiSz;
}

RegFileParser::Value valueData(LineParser &p, bool unicodeFile)
{
    p.skipBlanks();
    if (p.peek('"')) {
        std::string text = p.quoted();
        p.end();
        text = CodePage::fromText(text);
        text += '\0';
        return {RegSz, std::move(text)};
    }
    if (p.at("dword:")) {
        p.skip(6);
        const std::uint32_t number = hexNumber(p.rest(), p.number(), 8);
        std::string data(4, '\0');
        for (int i = 0; i < 4; ++i)
            data[i] = char((number >> (8 * i)) & 0xFF);
        return {RegDword, std::move(data)};
    }
    std::uint32_t type = RegBinary;
    if (p.at("hex(")) {
        p.skip(4);
        const std::string_view rest = p.rest();
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos)
            fail(p.number(), "tipo non chiuso");
        type = hexNumber(rest.substr(0, close), p.number(), 8);
        p.skipBlanks();
        p.skip(close + 1);
        p.expect(':');
    } else if (p.at("hex:")) {
        p.skip(4);
    } else {
        fail(p.number(), "tipo di valore sconosciuto");
    }
    std::string data = hexBytes(p.rest(), p.number());
    if (isTextType(type)) {
        // Texts are handed over in the system's code page; the file holds them as it was written.
        const std::string text = unicodeFile ? fromUtf16(data, false) : CodePage::toText(data);
        data = CodePage::fromText(text);
    }
    return {type, std::move(data)};
}

bool hasHighBytes(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

// The physical lines of a file's text from a place on, without their end markers, decoded from
// Windows-1252 when the file is in it. A line is valid until the next one is read.
class PhysicalLines {
public:
    PhysicalLines(std::string_view text, bool windows1252, std::size_t from, std::size_t before)
        : m_text(text)
        , m_windows1252(windows1252)
        , m_at(from)
        , m_number(before)
    {
    }

    bool more() const { return m_at != std::string_view::npos; }
    // Passes over the empty lines that come next, as a file of nothing but line ends has them.
    void skipEmptyLines()
    {
        while (m_at < m_text.size()) {
            if (m_text[m_at] == '\n')
                m_at += 1;
            else if (m_text[m_at] == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n')
                m_at += 2;
            else
                break;
            ++m_number;
        }
    }
    // The next line and its number from 1; false when none is left.
    bool next(std::string_view &line)
    {
        if (!more())
            return false;
        const std::size_t end = m_text.find('\n', m_at);
        line = m_text.substr(m_at, end == std::string_view::npos ? end : end - m_at);
        m_at = end == std::string_view::npos ? end : end + 1;
        ++m_number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (m_windows1252 && hasHighBytes(line)) {
            m_decoded = CodePage::fromWindows1252(line);
            line = m_decoded;
        }
        return true;
    }
    std::size_t number() const { return m_number; }
    // Where the next line begins.
    std::size_t at() const { return m_at; }

private:
    std::string_view m_text;
    bool m_windows1252;
    std::size_t m_at;
    std::size_t m_number;
    std::string m_decoded;
};

bool isAtOrBelow(std::string_view path, std::string_view key)
{
    return path.starts_with(key) && (path.size() == key.size() || path[key.size()] == '\\');
}

// What a walk through the entries of a file hears, in the file's order.
class Entries {
public:
    virtual ~Entries() = default;
    // A key written ("[...]") or deleted ("[-...]"), its path folded.
    virtual void key(const std::string &path, bool deleted) = 0;
    // A value line of the key written last, its continuation lines joined: the parser stands at
    // its start. Values in a deleted key are skipped unread.
    virtual void value(LineParser &line) = 0;
};

// Walks through the entries of the lines after the header, checking keys as it goes.
void walk(const std::string &text, bool windows1252, std::size_t from, std::size_t before,
          Entries &entries)
{
    PhysicalLines lines(text, windows1252, from, before);
    bool inKey = false;
    bool inDeletedKey = false;
    std::string joined;
    std::string written;
    std::string folded;
    std::string_view line;
    while (true) {
        lines.skipEmptyLines();
        if (!lines.next(line))
            break;
        const std::size_t first = lines.number();
        const std::string_view bare = trimmed(line);
        if (bare.empty() || bare.starts_with(';'))
            continue;
        if (bare.starts_with('[')) {
            if (!bare.ends_with(']') || bare.size() < 2)
                fail(first, "chiave non chiusa da «]»");
            std::string_view path = bare.substr(1, bare.size() - 2);
            const bool deleted = path.starts_with('-');
            if (deleted)
                path.remove_prefix(1);
            const std::string_view rootName = path.substr(0, path.find('\\'));
            const Root *root = rootOf(rootName);
            if (!root)
                fail(first, "radice sconosciuta: «" + std::string(rootName.substr(0, 40)) + "»");
            // The root's full name and the rest, separators in a row made one and none at the
            // end, folded; into buffers kept from one key to the next.
            written.assign(root->name);
            for (const char c : path.substr(rootName.size())) {
                if (c != '\\' || written.back() != '\\')
                    written += c;
            }
            while (written.back() == '\\')
                written.pop_back();
            folded.clear();
            appendFolded(folded, written);
            entries.key(folded, deleted);
            inKey = !deleted;
            inDeletedKey = deleted;
            continue;
        }
        // A value whose data goes on in the next lines ends each of them with "\".
        if (bare.ends_with('\\') && lines.more()) {
            joined.assign(bare);
            std::string_view next;
            while (joined.ends_with('\\') && lines.next(next)) {
                joined.pop_back();
                joined += trimmed(next);
            }
            line = joined;
        }
        if (inDeletedKey)
            continue;
        if (!inKey)
            fail(first, "valore fuori da una chiave");
        LineParser parser(line, first);
        entries.value(parser);
    }
}

// The name of a value line as written; the parser is left after its "=" and the blanks after it.
std::string valueName(LineParser &p)
{
    p.skipBlanks();
    std::string name;
    if (p.peek('@'))
        p.skip(1);
    else
        name = p.quoted();
    p.expect('=');
    p.skipBlanks();
    return name;
}

// After the name: "-" deletes the value.
bool deletes(LineParser &p)
{
    if (!p.peek('-'))
        return false;
    p.skip(1);
    p.end();
    return true;
}

// Reads every entry as it would be stored: a file that is not valid fails.
class Check : public Entries {
public:
    explicit Check(bool unicode)
        : m_unicode(unicode)
    {
    }
    void key(const std::string &, bool) override {}
    void value(LineParser &p) override
    {
        valueName(p);
        if (!deletes(p))
            valueData(p, m_unicode);
    }

private:
    bool m_unicode;
};

// Whether a key exists when the file has been read: it is written, or one below it is, and no
// deletion of it or of a key above it comes afterwards. A deletion below it leaves it.
class Existence : public Entries {
public:
    explicit Existence(const std::string &path)
        : m_path(path)
    {
    }
    void key(const std::string &path, bool deleted) override
    {
        if (!deleted && isAtOrBelow(path, m_path))
            m_exists = true;
        else if (deleted && isAtOrBelow(m_path, path))
            m_exists = false;
    }
    void value(LineParser &) override {}
    bool exists() const { return m_exists; }

private:
    const std::string &m_path;
    bool m_exists = false;
};

// A value as the file leaves it: the last line that sets it in its key wins, and a deletion of
// the value, of its key or of a key above takes it away.
class Lookup : public Entries {
public:
    Lookup(const std::string &path, const std::string &name, bool unicode)
        : m_path(path)
        , m_name(name)
        , m_unicode(unicode)
    {
    }
    void key(const std::string &path, bool deleted) override
    {
        m_inKey = !deleted && path == m_path;
        if (deleted && isAtOrBelow(m_path, path))
            m_value.reset();
    }
    void value(LineParser &p) override
    {
        if (!m_inKey || RegFileParser::fold(valueName(p)) != m_name)
            return;
        if (deletes(p))
            m_value.reset();
        else
            m_value = valueData(p, m_unicode);
    }
    std::optional<RegFileParser::Value> &found() { return m_value; }

private:
    const std::string &m_path;
    const std::string &m_name;
    bool m_unicode;
    bool m_inKey = false;
    std::optional<RegFileParser::Value> m_value;
};

} // namespace

bool RegFileParser::Keys::contains(const std::string &path) const
{
    for (const Root &root : Roots) {
        if (path == fold(root.name))
            return true;
    }
    Existence existence(path);
    walk(m_text, m_windows1252, m_body, m_headerLine, existence);
    return existence.exists();
}

std::optional<RegFileParser::Value> RegFileParser::Keys::value(const std::string &path,
                                                               const std::string &name) const
{
    Lookup lookup(path, name, m_unicode);
    walk(m_text, m_windows1252, m_body, m_headerLine, lookup);
    return std::move(lookup.found());
}

std::string RegFileParser::normalizedPath(std::string_view path)
{
    std::string normal;
    normal.reserve(path.size());
    for (const char c : path) {
        if (c != '\\' || (!normal.empty() && normal.back() != '\\'))
            normal += c;
    }
    while (!normal.empty() && normal.back() == '\\')
        normal.pop_back();
    return normal;
}

std::string RegFileParser::fold(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    appendFolded(folded, name);
    return folded;
}

std::int32_t RegFileParser::rootHandle(std::string_view rootName)
{
    const Root *root = rootOf(rootName);
    return root ? root->handle : 0;
}

std::string RegFileParser::rootName(std::int32_t handle)
{
    for (const Root &root : Roots) {
        if (root.handle == handle)
            return root.name;
    }
    return {};
}

RegFileParser::Keys RegFileParser::parse(std::string contents)
{
    Keys keys;
    const std::string_view bytes = contents;
    if (bytes.starts_with("\xFF\xFE")) {
        if (bytes.size() % 2 != 0)
            fail(0, "testo UTF-16 troncato (numero dispari di byte)");
        keys.m_text = fromUtf16(bytes.substr(2), true);
        std::string().swap(contents);
    } else {
        if (bytes.starts_with("\xFE\xFF"))
            fail(0, "UTF-16 big-endian non è supportato");
        if (bytes.starts_with("\xEF\xBB\xBF"))
            contents.erase(0, 3);
        keys.m_windows1252 = !CodePage::isUtf8(contents);
        keys.m_text = std::move(contents);
    }

    PhysicalLines lines(keys.m_text, keys.m_windows1252, 0, 0);
    std::string_view line;
    bool found = false;
    while (!found && lines.next(line))
        found = !trimmed(line).empty();
    const std::string_view header = found ? trimmed(line) : "";
    if (header == "REGEDIT4")
        keys.m_unicode = false;
    else if (header == "Windows Registry Editor Version 5.00")
        keys.m_unicode = true;
    else
        fail(lines.number() + (found ? 0 : 1), "manca l'intestazione di un file del registro");
    keys.m_body = lines.at();
    keys.m_headerLine = lines.number();

    Check check(keys.m_unicode);
    walk(keys.m_text, keys.m_windows1252, keys.m_body, keys.m_headerLine, check);
    return keys;
}

} // namespace trelvane
