// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of the system layer against a real registry, file system and process start,
// run under Wine after the registry file named by the argument has been loaded with regedit: the
// registry-file backend, reading that same file, must answer as the registry does.
#include "about/SysInfoLauncher.h"
#include "system/RegFileRegistry.h"
#include "system/RegistryApi.h"
#include "system/SystemFileTest.h"
#include "system/SystemProgramStarter.h"
#include "system/win32/Win32Registry.h"

#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

// Checks the registry, file and program-start classes against the real system and prints a total.
// compareBackends puts the same questions to the registry and to the registry file and compares
// the answers. getKeyValue and startSysInfo then drive a SysInfoLauncher built on the real
// classes, changing registry values as they go, and fileTest checks the file search alone. Results
// go through the two counters here, and main turns them into the exit code. The registry is shared
// by the whole run and is not restored, so the order of the tests matters.
int passed = 0;
int failed = 0;

// A failed check is counted and printed but does not stop the run, so later steps must cope with
// an earlier failure.
void check(bool ok, const char *what, int line)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL: %s (line %d)\n", what, line);
    }
}
// A macro, so that the text of the condition and the line of the caller reach the message.
#define CHECK(condition) check((condition), #condition, __LINE__)

const char *const Dir = "C:\\trelvane";
const char *const Program = "C:\\trelvane\\MSINFO32.EXE";
// Program's path plus ".ran", the name under which the marker program records that it ran; that
// program has to be in place as MSINFO32.EXE.
const char *const Marker = "C:\\trelvane\\MSINFO32.EXE.ran";

// Notes each path and then really starts it. The path is stored first, so an attempt is on record
// even when the start fails with an exception.
class RecordingStarter : public ProgramStarter {
public:
    std::vector<std::string> asked;
    void start(const std::string &path, int windowStyle) override
    {
        asked.push_back(path);
        m_real.start(path, windowStyle);
    }

private:
    SystemProgramStarter m_real;
};

// A launcher on the real system classes, with a fresh message count and list of starts. The
// launcher is declared last because it is built from the members above it. Its callback holds
// this, so a copied Fixture would go on counting in the original.
struct Fixture {
    Win32Registry registry;
    SystemFileTest files;
    RecordingStarter starter;
    int messages = 0;
    SysInfoLauncher launcher{registry, files, starter, [this] { ++messages; }};
};

// Creates the key if needed and stores a text value. The size is in bytes and separate from the
// data, so a caller can include the terminating zero or leave it out: "ciao" takes 5 with it and 4
// without. It may be at most data.size() + 1, the bytes a std::string can supply.
void setText(const char *key, const char *name, const std::string &data, DWORD size)
{
    HKEY handle = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                    nullptr);
    RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(data.data()), size);
    RegCloseKey(handle);
}

// A key that does not exist counts as already done, and so does a missing value.
void removeValue(const char *key, const char *name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &handle) == ERROR_SUCCESS) {
        RegDeleteValueA(handle, name);
        RegCloseKey(handle);
    }
}

// The started program runs on its own, so its file may appear late: this looks 100 times, 100 ms
// apart, for about ten seconds. Delete the marker before the start, or one left by an earlier run
// is taken for the new one.
bool waitForMarker()
{
    for (int i = 0; i < 100; ++i) {
        if (GetFileAttributesA(Marker) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(100);
    }
    return false;
}

// Lets everyone read the key, and no one change it: what a normal user meets under
// HKEY_LOCAL_MACHINE, which Wine, running as administrator, does not show by itself.
bool makeReadOnly(const char *key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS)
        return false;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // One entry grants key read to everyone, and P keeps the parent key's entries from being
    // inherited on top of it. If the conversion fails, descriptor stays null, which LocalFree
    // accepts.
    bool done = ConvertStringSecurityDescriptorToSecurityDescriptorA(
                    "D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor, nullptr) &&
                RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    LocalFree(descriptor);
    RegCloseKey(handle);
    return done;
}

// What one question brought back. The -1 values mean "not reached": when the key does not open,
// query keeps its -1 on both sides and the comparison still holds.
struct Answer {
    std::int32_t open = -1;
    std::int32_t query = -1;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::string data;
};

struct Case {
    std::int32_t root;
    const char *key;
    const char *value;
    std::uint32_t access;
    std::uint32_t buffer; // the size of the buffer; 0 asks for the size alone
};

// Opens, queries and closes in one go. A key that did not open leaves nothing to close, hence the
// early return.
Answer ask(RegistryApi &registry, const Case &c)
{
    Answer answer;
    RegistryKey key = 0;
    answer.open = registry.openKey(c.root, c.key, c.access, key);
    if (answer.open != ErrorSuccess)
        return answer;
    // At least one byte, so that data() is usable even for a size-only question. The 0xAA filling
    // makes a terminating zero in the answer one that the query wrote, not one that was there
    // before.
    std::vector<unsigned char> buffer(c.buffer ? c.buffer : 1, 0xAA);
    // Goes in as the room available and comes back as the size of the data, or the size needed
    // when the room is too small.
    answer.size = c.buffer;
    answer.query = registry.queryValue(key, c.value, answer.type,
                                       c.buffer ? buffer.data() : nullptr, answer.size);
    if (answer.query == ErrorSuccess && c.buffer)
        answer.data.assign(reinterpret_cast<const char *>(buffer.data()), answer.size);
    registry.closeKey(key);
    return answer;
}

// Shows at most the first 24 data bytes, enough to see a difference without printing a text of a
// thousand characters. The unsigned char keeps bytes from 0x80 up at two hex digits.
std::string describe(const Answer &a)
{
    std::string text = "open " + std::to_string(a.open);
    if (a.open == ErrorSuccess) {
        text += " query " + std::to_string(a.query) + " type " + std::to_string(a.type) + " size " +
                std::to_string(a.size) + " data";
        for (const unsigned char c : a.data.substr(0, 24)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", c);
            text += hex;
        }
    }
    return text;
}

// Each case asked of Windows' registry and of the registry file; the two answers must agree in
// every part, and a few are held to the values that Windows is known to give.
void compareBackends(const std::string &registryFile)
{
    // Has to come before the questions about this key, or Windows would not refuse the access that
    // the last check expects to be denied.
    CHECK(makeReadOnly("SOFTWARE\\Trelvane\\SoloLettura"));
    Win32Registry windows;
    std::vector<std::string> problems;
    RegFileRegistry file(registryFile, [&](const std::string &p) { problems.push_back(p); });
    const char *prova = "SOFTWARE\\Trelvane\\Prova";
    const std::uint32_t Full = 1024;
    // Besides the value types, the cases cover buffer limits, letter case, stray backslashes,
    // missing keys and other roots. "Testo" holds "ciao", 5 bytes with its zero, so a buffer of 4
    // is one short, 5 fits exactly and 0 asks for the size.
    const Case cases[] = {
        {HKeyLocalMachine, prova, "Testo", KeyRead, Full},
        {HKeyLocalMachine, prova, "", KeyRead, Full},
        {HKeyLocalMachine, prova, "Vuoto", KeyRead, Full},
        {HKeyLocalMachine, prova, "Virgolette", KeyRead, Full},
        {HKeyLocalMachine, prova, "Lungo1023", KeyRead, Full},
        {HKeyLocalMachine, prova, "Lungo1024", KeyRead, Full},
        {HKeyLocalMachine, prova, "Numero", KeyRead, Full},
        {HKeyLocalMachine, prova, "Piccolo", KeyRead, Full},
        {HKeyLocalMachine, prova, "Binario", KeyRead, Full},
        {HKeyLocalMachine, prova, "BinarioVuoto", KeyRead, Full},
        {HKeyLocalMachine, prova, "Espandibile", KeyRead, Full},
        {HKeyLocalMachine, prova, "EspandibileLungo", KeyRead, Full},
        {HKeyLocalMachine, prova, "Multiplo", KeyRead, Full},
        {HKeyLocalMachine, prova, "Manca", KeyRead, Full},
        {HKeyLocalMachine, prova, "Testo", KeyRead, 4},
        {HKeyLocalMachine, prova, "Testo", KeyRead, 5},
        {HKeyLocalMachine, prova, "Testo", KeyRead, 0},
        {HKeyLocalMachine, prova, "Lungo1024", KeyRead, 0},
        {HKeyLocalMachine, "software\\TRELVANE\\prova", "TESTO", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\Prova\\", "Testo", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\Prova\\Sotto", "Fondo", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\Prova\\Sotto\\Sotto", "Fondo", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\Manca", "Testo", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\Tolta", "Valore", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane", "Testo", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\SoloLettura", "Valore", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\SoloLettura", "Valore", 0x2003F, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\SoloLettura", "Valore", KeyRead | 0x100, Full},
        {HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", KeyRead, Full},
        {HKeyCurrentUser, "Software\\Trelvane", "Utente", KeyRead, Full},
        {HKeyLocalMachine, "", "Testo", KeyRead, Full},
        {HKeyLocalMachine, "\\SOFTWARE\\Trelvane\\Prova", "Testo", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\\\Trelvane\\Prova", "Testo", KeyRead, Full},
        {HKeyLocalMachine, "SOFTWARE\\Trelvane\\Prova\\\\", "Testo", KeyRead, Full},
        {HKeyClassesRoot, "Trelvane", "x", KeyRead, Full},
        {std::int32_t(0x80000009u), "SOFTWARE", "x", KeyRead, Full},
        {HKeyLocalMachine, "Software\\Trelvane", "Utente", KeyRead, Full},
    };
    for (const Case &c : cases) {
        const Answer expected = ask(windows, c);
        const Answer got = ask(file, c);
        // Type, size and data count only if the key opened. They are compared even when the query
        // failed, so the size reported with ErrorMoreData must agree too.
        const bool same =
            expected.open == got.open && expected.query == got.query &&
            (expected.open != ErrorSuccess ||
             (expected.type == got.type && expected.size == got.size && expected.data == got.data));
        // Counted here instead of through CHECK, so that a failure can print both answers side by
        // side.
        ++(same ? passed : failed);
        if (!same)
            std::printf("FAIL: %s \"%s\" access %#x buffer %u\n  Windows: %s\n  file:    %s\n",
                        c.key, c.value, unsigned(c.access), unsigned(c.buffer),
                        describe(expected).c_str(), describe(got).c_str());
    }
    // The reader reports trouble through the callback given above; a registry file that regedit
    // loaded must cause none.
    CHECK(problems.empty());

    // What Windows is known to answer.
    const Answer fits = ask(windows, {HKeyLocalMachine, prova, "Lungo1023", KeyRead, Full});
    CHECK(fits.query == ErrorSuccess && fits.size == 1024);
    const Answer tooLong = ask(windows, {HKeyLocalMachine, prova, "Lungo1024", KeyRead, Full});
    // 1024 characters and the zero need 1025 bytes; the query fails for a buffer of 1024 but still
    // reports the size needed.
    CHECK(tooLong.query == ErrorMoreData && tooLong.size == 1025);
    const Answer missing = ask(windows, {HKeyLocalMachine, prova, "Manca", KeyRead, Full});
    CHECK(missing.open == ErrorSuccess && missing.query == ErrorFileNotFound);
    const Answer denied = ask(
        windows, {HKeyLocalMachine, "SOFTWARE\\Trelvane\\SoloLettura", "Valore", 0x2003F, Full});
    CHECK(denied.open == ErrorAccessDenied);
}

void getKeyValue()
{
    Fixture f;
    const char *key = "SOFTWARE\\Trelvane\\Prova";
    // "prima" is put in before several calls to tell a value left alone from one that was emptied.
    std::string value = "prima";
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, key, "Testo", value) && value == "ciao");
    value.clear();
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, "software\\TRELVANE\\prova", "TESTO", value) &&
          value == "ciao");
    // The number is shown unsigned: read as signed, the same 32 bits would give -1.
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, key, "Numero", value) && value == "4294967295");
    value = "prima";
    // For binary and expandable values the call succeeds but leaves the caller's text as it was,
    // unlike a failure, which empties it.
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, key, "Binario", value) && value == "prima");
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, key, "Espandibile", value) && value == "prima");
    CHECK(!f.launcher.GetKeyValue(HKeyLocalMachine, key, "Manca", value) && value.empty());
    value = "prima";
    CHECK(!f.launcher.GetKeyValue(HKeyLocalMachine, "SOFTWARE\\Manca", "Testo", value) &&
          value.empty());

    // 1023 characters and the terminating zero fill the buffer; one more does not fit.
    setText(key, "Lungo", std::string(1023, 'x'), 1024);
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, key, "Lungo", value) &&
          value == std::string(1023, 'x'));
    setText(key, "Lungo", std::string(1024, 'x'), 1025);
    value = "prima";
    CHECK(!f.launcher.GetKeyValue(HKeyLocalMachine, key, "Lungo", value) && value.empty());

    // Data that fills the buffer without a zero byte cannot be converted.
    HKEY handle = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                    nullptr);
    const std::string full(1024, 'x');
    RegSetValueExA(handle, "Pieno", 0, REG_BINARY, reinterpret_cast<const BYTE *>(full.data()),
                   1024);
    RegCloseKey(handle);
    bool refused = false;
    try {
        // The result is ignored because the call is expected to throw; returning at all leaves
        // refused false.
        f.launcher.GetKeyValue(HKeyLocalMachine, key, "Pieno", value);
    } catch (const std::invalid_argument &) {
        refused = true;
    }
    CHECK(refused);

    // An unterminated text of 1024 bytes: the ANSI query adds the zero the data lacks, which no
    // longer fits, so the value counts as too long.
    setText(key, "Lungo", std::string(1024, 'x'), 1024);
    value = "prima";
    bool unterminated = false;
    try {
        // Success and the exception both end with unterminated true, so the check passes only if
        // the call returns false and empties the value.
        unterminated = f.launcher.GetKeyValue(HKeyLocalMachine, key, "Lungo", value);
    } catch (const std::invalid_argument &) {
        std::printf("note: the unterminated text was read whole and refused\n");
        unterminated = true;
    }
    CHECK(!unterminated && value.empty());
}

// Each block gets a new Fixture, so messages and starts begin at zero, but the registry carries
// over from block to block. The first relies on PATH being absent, the next three overwrite it,
// and the fifth removes it so that the last two reach try 2. Moving a block means setting up its
// values again.
void startSysInfo()
{
    const char *pathKey = SysInfoLauncher::PathKey;
    {
        // Try 1 missing, the directory of try 2 holds the program.
        Fixture f;
        DeleteFileA(Marker);
        f.launcher.StartSysInfo();
        CHECK(f.messages == 0);
        CHECK(f.starter.asked == std::vector<std::string>{Program});
        CHECK(waitForMarker());
    }
    {
        // Try 1 names a missing file: the message, and try 2 is not read.
        Fixture f;
        // 21 characters and the terminating zero; the other sizes written as numbers in this
        // function count the zero in the same way.
        setText(pathKey, "PATH", "C:\\trelvane\\manca.exe", 22);
        DeleteFileA(Marker);
        f.launcher.StartSysInfo();
        CHECK(f.messages == 1);
        // The path of try 1 is started without first looking for the file, so the missing program
        // still appears in the list.
        CHECK(f.starter.asked == std::vector<std::string>{"C:\\trelvane\\manca.exe"});
        // Gives a program started by mistake time to leave its marker before its absence is
        // checked.
        Sleep(300);
        CHECK(GetFileAttributesA(Marker) == INVALID_FILE_ATTRIBUTES);
    }
    {
        // Try 1 names the program: it starts.
        Fixture f;
        setText(pathKey, "PATH", Program, DWORD(std::string(Program).size() + 1));
        DeleteFileA(Marker);
        f.launcher.StartSysInfo();
        CHECK(f.messages == 0);
        CHECK(waitForMarker());
    }
    {
        // Try 1 empty: the start of the empty path fails.
        Fixture f;
        setText(pathKey, "PATH", "", 1);
        f.launcher.StartSysInfo();
        CHECK(f.messages == 1);
        // One empty path, not an empty list: the start was attempted.
        CHECK(f.starter.asked == std::vector<std::string>{""});
    }
    {
        // Try 2 ending in a separator: two in a row, and Windows still finds the program.
        Fixture f;
        removeValue(pathKey, "PATH");
        setText(SysInfoLauncher::LocationKey, "MSINFO", "C:\\trelvane\\", 13);
        DeleteFileA(Marker);
        f.launcher.StartSysInfo();
        CHECK(f.starter.asked == std::vector<std::string>{"C:\\trelvane\\\\MSINFO32.EXE"});
        CHECK(waitForMarker());
    }
    {
        // Try 2 naming a directory without the program.
        Fixture f;
        setText(SysInfoLauncher::LocationKey, "MSINFO", "C:\\windows", 11);
        f.launcher.StartSysInfo();
        CHECK(f.messages == 1);
        // Unlike try 1, try 2 looks for the program first, so a message appears and nothing is
        // started.
        CHECK(f.starter.asked.empty());
    }
}

void fileTest()
{
    SystemFileTest files;
    // A hit returns the file's name without its directory. A directory, a missing file and a
    // hidden file all give an empty text.
    CHECK(files.findFile(Program) == "MSINFO32.EXE");
    CHECK(files.findFile(Dir).empty());
    CHECK(files.findFile("C:\\trelvane\\manca.exe").empty());
    const char *hidden = "C:\\trelvane\\nascosto.exe";
    // Only the file's existence and hidden attribute matter, so it is closed at once and stays
    // empty. CREATE_ALWAYS lets the test run again over the file left behind.
    CloseHandle(CreateFileA(hidden, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN,
                            nullptr));
    CHECK(files.findFile(hidden).empty());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::printf("usage: wine_tests <registry file>\n");
        // 2 marks a wrong call, apart from 1 for failed checks.
        return 2;
    }
    // Comes first, while the registry still matches the file it was loaded from; the next two
    // tests write values that the file does not have.
    compareBackends(argv[1]);
    getKeyValue();
    startSysInfo();
    fileTest();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
