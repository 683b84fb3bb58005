// The Windows side of the platform layer against a real registry, file system and process start:
// run under Wine after values.reg has been loaded with regedit.
#include "about/SysInfoLauncher.h"
#include "platform/RegistryApi.h"
#include "platform/SystemFileTest.h"
#include "platform/SystemProgramStarter.h"
#include "platform/Win32Registry.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

int passed = 0;
int failed = 0;

void check(bool ok, const char *what, int line)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL: %s (line %d)\n", what, line);
    }
}
#define CHECK(condition) check((condition), #condition, __LINE__)

const char *const Dir = "C:\\trelvane";
const char *const Program = "C:\\trelvane\\MSINFO32.EXE";
const char *const Marker = "C:\\trelvane\\MSINFO32.EXE.ran";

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

struct Fixture {
    Win32Registry registry;
    SystemFileTest files;
    RecordingStarter starter;
    int messages = 0;
    SysInfoLauncher launcher{registry, files, starter, [this] { ++messages; }};
};

void setText(const char *key, const char *name, const std::string &data, DWORD size)
{
    HKEY handle = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                    nullptr);
    RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(data.data()), size);
    RegCloseKey(handle);
}

void removeValue(const char *key, const char *name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_ALL_ACCESS, &handle) == ERROR_SUCCESS) {
        RegDeleteValueA(handle, name);
        RegCloseKey(handle);
    }
}

bool waitForMarker()
{
    for (int i = 0; i < 100; ++i) {
        if (GetFileAttributesA(Marker) != INVALID_FILE_ATTRIBUTES)
            return true;
        Sleep(100);
    }
    return false;
}

void getKeyValue()
{
    Fixture f;
    const char *key = "SOFTWARE\\Trelvane\\Prova";
    std::string value = "prima";
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, key, "Testo", value) && value == "ciao");
    value.clear();
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, "software\\TRELVANE\\prova", "TESTO", value) &&
          value == "ciao");
    CHECK(f.launcher.GetKeyValue(HKeyLocalMachine, key, "Numero", value) && value == "4294967295");
    value = "prima";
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
        unterminated = f.launcher.GetKeyValue(HKeyLocalMachine, key, "Lungo", value);
    } catch (const std::invalid_argument &) {
        std::printf("note: the unterminated text was read whole and refused\n");
        unterminated = true;
    }
    CHECK(!unterminated && value.empty());
}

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
        setText(pathKey, "PATH", "C:\\trelvane\\manca.exe", 22);
        DeleteFileA(Marker);
        f.launcher.StartSysInfo();
        CHECK(f.messages == 1);
        CHECK(f.starter.asked == std::vector<std::string>{"C:\\trelvane\\manca.exe"});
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
        CHECK(f.starter.asked.empty());
    }
}

void fileTest()
{
    SystemFileTest files;
    CHECK(files.findFile(Program) == "MSINFO32.EXE");
    CHECK(files.findFile(Dir).empty());
    CHECK(files.findFile("C:\\trelvane\\manca.exe").empty());
    const char *hidden = "C:\\trelvane\\nascosto.exe";
    CloseHandle(CreateFileA(hidden, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN,
                            nullptr));
    CHECK(files.findFile(hidden).empty());
}

} // namespace

int main()
{
    getKeyValue();
    startSysInfo();
    fileTest();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
