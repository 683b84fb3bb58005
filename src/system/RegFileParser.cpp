#include "RegFileParser.h"

#include "CodePage.h"
#include "RegistryApi.h"
#include "failure/Failure.h"

#include <vector>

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

// UTF-16 code units, least significant byte first, to UTF-8. Lone surrogates are refused when
// strict, and become U+FFFD otherwise.
std::string fromUtf16(std::string_view bytes, bool strict)
{
    std::string text;
    text.reserve(bytes.size() / 2);
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) {
        return char32_t(static_cast<unsigned char>(bytes[2 * i]) |
                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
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
        CodePage::appendUtf8(text, c);
    }
    return text;
}

std::string decode(std::string_view contents)
{
    if (contents.starts_with("\xFF\xFE")) {
        if (contents.size() % 2 != 0)
            fail(0, "testo UTF-16 troncato (numero dispari di byte)");
        return fromUtf16(contents.substr(2), true);
    }
    if (contents.starts_with("\xFE\xFF"))
        fail(0, "UTF-16 big-endian non è supportato");
    if (contents.starts_with("\xEF\xBB\xBF"))
        contents.remove_prefix(3);
    return CodePage::toText(contents);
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

// The file's lines, without their end markers.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == text.npos ? text.npos : end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == text.npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

bool RegFileParser::Keys::contains(const std::string &path) const
{
    for (const Root &root : Roots) {
        if (path == fold(root.name))
            return true;
    }
    if (m_keys.count(path))
        return true;
    const auto below = m_keys.lower_bound(path + '\\');
    return below != m_keys.end() && below->first.size() > path.size() &&
           below->first.compare(0, path.size(), path) == 0 && below->first[path.size()] == '\\';
}

const RegFileParser::Values *RegFileParser::Keys::values(const std::string &path) const
{
    const auto key = m_keys.find(path);
    return key == m_keys.end() ? nullptr : &key->second;
}

RegFileParser::Values &RegFileParser::Keys::add(const std::string &path)
{
    return m_keys[path];
}

void RegFileParser::Keys::remove(const std::string &path)
{
    if (!contains(path))
        return;
    // The keys below are the ones between "path\" and "path]", since "]" follows "\".
    m_keys.erase(m_keys.lower_bound(path), m_keys.upper_bound(path));
    m_keys.erase(m_keys.lower_bound(path + '\\'), m_keys.lower_bound(path + ']'));
    // The key above stays, though it may have existed only because of the one deleted.
    const std::size_t separator = path.rfind('\\');
    if (separator != std::string::npos)
        m_keys.try_emplace(path.substr(0, separator));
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
    return folded;
}

std::int32_t RegFileParser::rootHandle(std::string_view rootName)
{
    for (const Root &root : Roots) {
        if (equalsIgnoringCase(rootName, root.name) || equalsIgnoringCase(rootName, root.shortName))
            return root.handle;
    }
    return 0;
}

std::string RegFileParser::rootName(std::int32_t handle)
{
    for (const Root &root : Roots) {
        if (root.handle == handle)
            return root.name;
    }
    return {};
}

RegFileParser::Keys RegFileParser::parse(std::string_view contents)
{
    const std::string text = decode(contents);
    const std::vector<std::string_view> lines = splitLines(text);
    Keys keys;

    std::size_t number = 0;
    while (number < lines.size() && trimmed(lines[number]).empty())
        ++number;
    const std::string_view header = number < lines.size() ? trimmed(lines[number]) : "";
    ++number;
    bool unicodeFile = true;
    if (header == "REGEDIT4")
        unicodeFile = false;
    else if (header != "Windows Registry Editor Version 5.00")
        fail(number, "manca l'intestazione di un file del registro");

    Values *current = nullptr;
    bool inDeletedKey = false;
    std::string joined;
    while (number < lines.size()) {
        const std::size_t first = number + 1;
        std::string_view line = lines[number++];
        const std::string_view bare = trimmed(line);
        if (bare.empty() || bare.starts_with(';'))
            continue;
        if (bare.starts_with('[')) {
            if (!bare.ends_with(']') || bare.size() < 2)
                fail(first, "chiave non chiusa da «]»");
            std::string_view path = bare.substr(1, bare.size() - 2);
            const bool remove = path.starts_with('-');
            if (remove)
                path.remove_prefix(1);
            const std::string_view root = path.substr(0, path.find('\\'));
            const std::int32_t handle = rootHandle(root);
            if (!handle)
                fail(first, "radice sconosciuta: «" + std::string(root.substr(0, 40)) + "»");
            const std::string folded =
                fold(normalizedPath(rootName(handle) + std::string(path.substr(root.size()))));
            if (remove) {
                keys.remove(folded);
                current = nullptr;
                inDeletedKey = true;
            } else {
                current = &keys.add(folded);
                inDeletedKey = false;
            }
            continue;
        }
        // A value whose data goes on in the next lines ends each of them with "\".
        if (bare.ends_with('\\') && number < lines.size()) {
            joined.assign(bare);
            while (joined.ends_with('\\') && number < lines.size()) {
                joined.pop_back();
                joined += trimmed(lines[number++]);
            }
            line = joined;
        }
        if (inDeletedKey)
            continue;
        if (!current)
            fail(first, "valore fuori da una chiave");
        LineParser p(line, first);
        p.skipBlanks();
        std::string name;
        if (p.peek('@'))
            p.skip(1);
        else
            name = p.quoted();
        p.expect('=');
        p.skipBlanks();
        if (p.peek('-')) {
            p.skip(1);
            p.end();
            current->erase(fold(name));
            continue;
        }
        (*current)[fold(name)] = valueData(p, unicodeFile);
    }
    return keys;
}

} // namespace trelvane
