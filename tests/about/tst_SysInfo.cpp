// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeRegistry.h"
#include "Fifo.h"
#include "TempDir.h"

#include "about/RegistryValueText.h"
#include "about/SysInfoLauncher.h"
#include "system/ProgramStarter.h"
#include "system/RegFileRegistry.h"
#include "system/SystemFileTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

using namespace trelvane;
using trelvane::test::Fifo;
using trelvane::test::TempDir;

namespace {

// Both headers end in a line break, so that value lines can be appended directly. The launcher
// looks for PATH under the first key and for MSINFO under the second.
const std::string TryOne = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n";
const std::string TryTwo = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n";

// Records every program it is asked to start, and fails as a real start would for a path that
// names no file.
class RecordingStarter : public ProgramStarter {
public:
    std::vector<std::string> started;
    std::vector<std::string> asked;

    void start(const std::string &path, int windowStyle) override
    {
        // Noted before the check, so that a start that fails still shows in asked but not in
        // started.
        asked.push_back(path);
        // Style 1 is the only one accepted. The file lookup takes backslashes as separators too,
        // which is why a path ending in \due\MSINFO32.EXE can be started when the file was written
        // as due/MSINFO32.EXE.
        if (windowStyle != 1 || SystemFileTest().findFile(path).empty())
            throw std::system_error(ENOENT, std::generic_category(), path);
        started.push_back(path);
    }
};

// Replaces every occurrence and goes on after the inserted text, so a replacement that contains
// the searched text is not replaced again. The searched text must not be empty: it would be found
// at every position and the loop would not end.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The about window's two operations, with a registry file in a temporary folder.
struct SysInfo {
    // Members are destroyed from the last to the first: the launcher goes before the registries,
    // files and starter it was given, and the folder goes after them all.
    TempDir dir;
    SystemFileTest files;
    RecordingStarter starter;
    // How often the launcher called back to say that the information is unavailable.
    int messages = 0;
    // Problems the registry reported about its file. This is separate from messages, and one
    // unusable file adds to both.
    std::vector<std::string> reports;
    std::unique_ptr<RegFileRegistry> registry;
    // Every key the launcher opens, closed again by the end of the test.
    std::unique_ptr<CountingRegistry> counted;
    std::unique_ptr<SysInfoLauncher> launcher;

    explicit SysInfo(const std::string &registryText)
    {
        const std::string path = dir.write(
            "registry.reg", "REGEDIT4\r\n\r\n" + replaced(registryText, "$DIR", dir.path()));
        registry = std::make_unique<RegFileRegistry>(
            path, [this](const std::string &problem) { reports.push_back(problem); });
        counted = std::make_unique<CountingRegistry>(*registry);
        launcher =
            std::make_unique<SysInfoLauncher>(*counted, files, starter, [this] { ++messages; });
    }
    // Makes an empty file, which is enough for the lookup to find it. A name such as
    // due/MSINFO32.EXE brings its folder with it.
    void makeFile(const std::string &name) { dir.write(name, ""); }
};

struct StartCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char *name;
    std::string registry;
    // Files to make in the temporary folder before the start, with slashes as separators.
    std::vector<std::string> files;
    std::vector<std::string> asked; // what the start was given, after $DIR
    // True when the message is expected, which also means that nothing was started.
    bool message;
};

class StartSysInfo : public testing::TestWithParam<StartCase> {};

// The four backslashes are two in the file and one in the value, so MSINFO names the folder as
// $DIR\due. The launcher adds \MSINFO32.EXE to it. Has to stay below TryTwo, which must be
// initialised first.
const std::string TryTwoWithFile = TryTwo + "\"MSINFO\"=\"$DIR\\\\due\"\r\n";

std::string repeated(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

// Checks what the starter was asked, what really started and whether the message came. One start
// or one message is expected, not both.
TEST_P(StartSysInfo, triesBothPlacesInTurn)
{
    const StartCase &c = GetParam();
    SysInfo s(c.registry);
    for (const std::string &file : c.files)
        s.makeFile(file);
    s.launcher->StartSysInfo();
    std::vector<std::string> expected;
    // The empty text and 42 come straight from the registry value and are compared as they are.
    // The other entries are tails that follow the temporary folder's path.
    for (const std::string &tail : c.asked)
        expected.push_back(tail.empty() || tail == "42" ? tail : s.dir.path() + tail);
    EXPECT_EQ(s.starter.asked, expected);
    EXPECT_EQ(s.messages, c.message ? 1 : 0);
    EXPECT_EQ(s.starter.started.size(), c.message ? 0u : 1u);
    // Every text in these cases parses, so missing keys or values must not count as a problem with
    // the file.
    EXPECT_TRUE(s.reports.empty());
}

// The second place is tried only when the first has no key or no PATH. A PATH that is there but
// useless ends in the message: a missing file is asked for and fails, expandable text leaves the
// path empty, and the dword 2a is asked for as 42. The binary case holds 1023 + 1 = 1024 bytes
// without a zero, so nothing is asked at all. In the second place the file is looked for first, so
// a missing file or a directory of that name leaves asked empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartSysInfo,
    testing::Values(
        StartCase{"tryOnePresent",
                  TryOne + "\"PATH\"=\"$DIR/uno/msinfo\"\r\n" + TryTwoWithFile,
                  {"uno/msinfo", "due/MSINFO32.EXE"},
                  {"/uno/msinfo"},
                  false},
        StartCase{"tryOneNamesAMissingFile",
                  TryOne + "\"PATH\"=\"$DIR/manca\"\r\n" + TryTwoWithFile,
                  {"due/MSINFO32.EXE"},
                  {"/manca"},
                  true},
        StartCase{"tryOneKeyWithoutPath",
                  TryOne + "\"ALTRO\"=\"x\"\r\n" + TryTwoWithFile,
                  {"due/MSINFO32.EXE"},
                  {"\\due\\MSINFO32.EXE"},
                  false},
        StartCase{"tryOneEmptyText",
                  TryOne + "\"PATH\"=\"\"\r\n" + TryTwoWithFile,
                  {"due/MSINFO32.EXE"},
                  {""},
                  true},
        StartCase{"tryOneExpandableText",
                  TryOne + "\"PATH\"=hex(2):2f,62,69,6e,2f,73,68,00\r\n" + TryTwoWithFile,
                  {"due/MSINFO32.EXE"},
                  {""},
                  true},
        StartCase{"tryOneANumber",
                  TryOne + "\"PATH\"=dword:0000002a\r\n" + TryTwoWithFile,
                  {"due/MSINFO32.EXE"},
                  {"42"},
                  true},
        StartCase{"tryOneBinaryFillingTheBuffer",
                  TryOne + "\"PATH\"=hex:" + repeated("61,", 1023) + "61\r\n" + TryTwoWithFile,
                  {"due/MSINFO32.EXE"},
                  {},
                  true},
        StartCase{"tryTwoWithTheFile",
                  TryTwoWithFile,
                  {"due/MSINFO32.EXE"},
                  {"\\due\\MSINFO32.EXE"},
                  false},
        StartCase{"tryTwoWithoutTheFile", TryTwoWithFile, {"due/ALTRO.EXE"}, {}, true},
        StartCase{"tryTwoNamesADirectory", TryTwoWithFile, {"due/MSINFO32.EXE/x"}, {}, true},
        StartCase{"tryTwoEndingInASeparator",
                  TryTwo + "\"MSINFO\"=\"$DIR\\\\due\\\\\"\r\n",
                  {"due/MSINFO32.EXE"},
                  {"\\due\\\\MSINFO32.EXE"},
                  false},
        StartCase{"bothMissing", "", {}, {}, true},
        StartCase{"keysWithoutValues", TryOne + TryTwo, {"MSINFO32.EXE"}, {}, true}),
    [](const testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

// Each row gives a lookup with its result and the text left in the caller's variable. Letter case
// and a closing separator in the key make no difference.
TEST(GetKeyValue, readsTextsAndNumbers)
{
    const std::string k = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n";
    const struct {
        std::string registry;
        std::string key;
        std::string value;
        bool result;
        // What the variable holds afterwards, having started as "prima". A value of a type that
        // isn't converted, binary or expandable text, returns true and leaves "prima", while a
        // missing key or value returns false and empties it. Text stops at its first zero, so 61
        // 00 62 00 gives "a". The buffer holds 1024 bytes: 1023 characters and the zero just fit,
        // while 1024 characters need 1025 and the lookup fails.
        std::string keyVal;
    } cases[] = {
        {k + "\"V\"=\"testo\"", "SOFTWARE\\Prova", "V", true, "testo"},
        {k + "\"V\"=\"testo\"", "software\\PROVA", "v", true, "testo"},
        {k + "\"V\"=\"testo\"", "SOFTWARE\\Prova\\", "V", true, "testo"},
        {k + "\"V\"=\"perch\xC3\xA9\"", "SOFTWARE\\Prova", "V", true, "perché"},
        {k + "\"V\"=dword:ffffffff", "SOFTWARE\\Prova", "V", true, "4294967295"},
        {k + "\"V\"=dword:0000002a", "SOFTWARE\\Prova", "V", true, "42"},
        {k + "\"V\"=hex(1):61,00,62,00", "SOFTWARE\\Prova", "V", true, "a"},
        {k + "\"V\"=hex:01,02", "SOFTWARE\\Prova", "V", true, "prima"},
        {k + "\"V\"=hex(2):25,00", "SOFTWARE\\Prova", "V", true, "prima"},
        {k, "SOFTWARE\\Manca", "V", false, ""},
        {k, "SOFTWARE\\Prova", "V", false, ""},
        {k + "\"V\"=\"" + std::string(1024, 'x') + "\"", "SOFTWARE\\Prova", "V", false, ""},
        {k + "\"V\"=\"" + std::string(1023, 'x') + "\"", "SOFTWARE\\Prova", "V", true,
         std::string(1023, 'x')},
    };
    for (const auto &c : cases) {
        // A new registry for each row, since a registry reads its file only once.
        SysInfo s(c.registry);
        std::string text = "prima";
        EXPECT_EQ(s.launcher->GetKeyValue(HKeyLocalMachine, c.key, c.value, text), c.result)
            << c.key << " " << c.value;
        EXPECT_EQ(text, c.keyVal) << c.key << " " << c.value;
    }
}

// The 1024 bytes fit the buffer exactly, so the query itself succeeds, but no zero is left to end
// the text. The lookup throws instead of returning false, and the caller's variable keeps its old
// text.
TEST(GetKeyValue, dataFillingTheBufferWithoutAZeroIsRefused)
{
    SysInfo s("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prova]\r\n\"V\"=hex:" + repeated("61,", 1023) +
              "61\r\n");
    std::string text = "prima";
    EXPECT_THROW(s.launcher->GetKeyValue(HKeyLocalMachine, "SOFTWARE\\Prova", "V", text),
                 std::invalid_argument);
    EXPECT_EQ(text, "prima");
}

TEST(RegistryValueText, convertsByType)
{
    // Starts out all zero, so the text ends right after the two letters set below.
    RegistryValueText::Buffer buffer{};
    buffer[0] = 'a';
    buffer[1] = 'b';
    EXPECT_EQ(RegistryValueText::convert(RegSz, buffer), std::optional<std::string>("ab"));
    // No value at all, unlike the empty text further down: the caller can tell a type that isn't
    // converted from a text of no length.
    EXPECT_EQ(RegistryValueText::convert(RegExpandSz, buffer), std::nullopt);
    EXPECT_EQ(RegistryValueText::convert(RegBinary, buffer), std::nullopt);
    // Bytes not listed become zero. The number is read lowest byte first: 0x2a + 0x01 * 256 = 42 +
    // 256 = 298.
    buffer = {0x2a, 0x01, 0, 0};
    EXPECT_EQ(RegistryValueText::convert(RegDword, buffer), std::optional<std::string>("298"));
    buffer.fill(0);
    EXPECT_EQ(RegistryValueText::convert(RegSz, buffer), std::optional<std::string>(""));
    // No zero anywhere in the buffer, which is refused even for a number that needs only the first
    // four bytes.
    buffer.fill(1);
    EXPECT_THROW(RegistryValueText::convert(RegDword, buffer), std::invalid_argument);
}

TEST(RegFileRegistry, changeRightsAreRefused)
{
    // A read-only registry answers an open that asks for change rights as Windows does for a user
    // who may only read: access denied. The lookups ask for read rights alone.
    TempDir dir;
    RegFileRegistry registry(dir.write("r.reg", "REGEDIT4\r\n" + TryOne + "\"PATH\"=\"x\"\r\n"),
                             {});
    const std::string key = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    RegistryKey handle = 0;
    EXPECT_EQ(registry.openKey(HKeyLocalMachine, key, 0x2003F, handle), ErrorAccessDenied);
    // The flag for the 64-bit view may accompany the read right without counting as a right to
    // change.
    EXPECT_EQ(registry.openKey(HKeyLocalMachine, key, KeyRead | KeyWow64Bits, handle),
              ErrorSuccess);
    registry.closeKey(handle);
    EXPECT_EQ(registry.openKey(HKeyLocalMachine, key, KeyRead, handle), ErrorSuccess);
    std::uint32_t type = 0, size = 0;
    // With no buffer the query succeeds and gives only type and size. The size is in bytes and
    // counts the closing zero, so "x" is 2.
    EXPECT_EQ(registry.queryValue(handle, "PATH", type, nullptr, size), ErrorSuccess);
    EXPECT_EQ(type, RegSz);
    EXPECT_EQ(size, 2u);
    registry.closeKey(handle);
    // A closed handle is no longer known, even though its number is still in the variable.
    EXPECT_EQ(registry.queryValue(handle, "PATH", type, nullptr, size), ErrorInvalidHandle);
    // A root that isn't one of the known handles is refused as a bad handle, not as a missing key.
    EXPECT_EQ(registry.openKey(0x12345, key, KeyRead, handle), ErrorInvalidHandle);
}

// Repeated separators count as one and those at the end are dropped, but one at the start is
// refused with a code other than the one for a missing key.
TEST(RegFileRegistry, separatorsAsTheRegistryTakesThem)
{
    TempDir dir;
    RegFileRegistry registry(dir.write("r.reg", "REGEDIT4\r\n[HKLM\\A\\B]\r\n\"V\"=\"x\"\r\n"), {});
    const struct {
        const char *key;
        std::int32_t result;
    } cases[] = {{"A\\B", ErrorSuccess},     {"a\\b\\", ErrorSuccess}, {"A\\\\B", ErrorSuccess},
                 {"A\\B\\\\", ErrorSuccess}, {"\\A\\B", 161},          {"A\\C", ErrorFileNotFound}};
    for (const auto &c : cases) {
        RegistryKey handle = 0;
        EXPECT_EQ(registry.openKey(HKeyLocalMachine, c.key, KeyRead, handle), c.result) << c.key;
        // Only a successful open gives a handle to close.
        if (c.result == ErrorSuccess)
            registry.closeKey(handle);
    }
}

TEST(RegFileRegistry, rootsAlwaysOpen)
{
    TempDir dir;
    // The file is never written: file() gives only the path. A missing file acts as an empty
    // registry, where the root opens but holds no values or keys.
    RegFileRegistry registry(dir.file("manca.reg"), {});
    RegistryKey handle = 0;
    EXPECT_EQ(registry.openKey(HKeyLocalMachine, "", KeyRead, handle), ErrorSuccess);
    std::uint32_t type = 0, size = 0;
    EXPECT_EQ(registry.queryValue(handle, "x", type, nullptr, size), ErrorFileNotFound);
    registry.closeKey(handle);
    EXPECT_EQ(registry.openKey(HKeyLocalMachine, "SOFTWARE", KeyRead, handle), ErrorFileNotFound);
}

TEST(RegFileRegistry, defaultPathComesFromTheEnvironment)
{
    // The variable may be set where the tests run, so it is cleared before the default is checked.
    unsetenv("TRELVANE_REGISTRY");
    EXPECT_EQ(RegFileRegistry::defaultPath(), "/etc/trelvane/registry.reg");
    setenv("TRELVANE_REGISTRY", "/tmp/altro.reg", 1);
    EXPECT_EQ(RegFileRegistry::defaultPath(), "/tmp/altro.reg");
    // The environment belongs to the whole process, so tests that run later would otherwise see
    // this path.
    unsetenv("TRELVANE_REGISTRY");
}

TEST(RegFileRegistry, unusableRegistryFileIsReported)
{
    SysInfo s("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\r\n");
    s.launcher->StartSysInfo();
    // Stops the test here if there is no report, since front() on an empty vector is undefined.
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_NE(s.reports.front().find("riga 3"), std::string::npos) << s.reports.front();
    // An unusable file leaves no keys, so both places fail and the user still gets the usual
    // message.
    EXPECT_EQ(s.messages, 1);
    // Reported once: the file is read when first used.
    s.launcher->StartSysInfo();
    EXPECT_EQ(s.reports.size(), 1u);
}

TEST(RegFileRegistry, hostileRegistryFiles)
{
    {
        // A key name of 10,000 characters, among 10 MB of other keys.
        std::string big;
        const std::string longName(10000, 'k');
        // Each key takes a little over 10,000 bytes, so about a thousand are made. The growing
        // size appended to the name keeps every key different.
        while (big.size() < (10u << 20))
            big += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\" + longName + std::to_string(big.size()) +
                   "]\r\n\"V\"=hex:01,02,03\r\n";
        // The key that is wanted comes last, so it is found only if everything before it was
        // parsed.
        SysInfo s(big + TryOne + "\"PATH\"=\"$DIR/prog\"\r\n");
        s.makeFile("prog");
        s.launcher->StartSysInfo();
        EXPECT_EQ(s.starter.started.size(), 1u);
        EXPECT_TRUE(s.reports.empty());
    }
    {
        // A directory where the file should be: reported, and no keys.
        TempDir dir;
        std::vector<std::string> reports;
        RegFileRegistry registry(dir.path(),
                                 [&](const std::string &problem) { reports.push_back(problem); });
        RegistryKey key = 0;
        EXPECT_EQ(registry.openKey(HKeyLocalMachine, "SOFTWARE", KeyRead, key), ErrorFileNotFound);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports.front().find(dir.path()), std::string::npos);
    }
}

// Read once, when first asked: every later question, of any key or value, is answered from that
// reading, and a registry made anew (the next opening of the about window) reads it again.
TEST(RegFileRegistry, readOnceForAllQuestions)
{
    TempDir dir;
    const std::string path = dir.write("r.reg", "REGEDIT4\r\n" + TryOne + "\"PATH\"=\"uno\"\r\n");
    // Gives the PATH text, or a marker that tells a missing key from a missing value. The handle
    // is closed before either result of the query is returned.
    const auto pathValue = [](RegFileRegistry &registry) {
        RegistryKey key = 0;
        if (registry.openKey(HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", KeyRead,
                             key) != ErrorSuccess)
            return std::string("(no key)");
        unsigned char data[1024] = {};
        std::uint32_t type = 0;
        // Goes in as the room in the buffer and is overwritten by the query.
        std::uint32_t size = sizeof data;
        const std::int32_t result = registry.queryValue(key, "PATH", type, data, size);
        registry.closeKey(key);
        return result == ErrorSuccess ? std::string(reinterpret_cast<const char *>(data))
                                      : std::string("(no value)");
    };
    RegFileRegistry registry(path, {});
    EXPECT_EQ(pathValue(registry), "uno");
    // The file changes on disk after the first reading, so an answer of "due" from the same
    // registry would mean it had been read again.
    dir.write("r.reg", "REGEDIT4\r\n" + TryOne + "\"PATH\"=\"due\"\r\n");
    EXPECT_EQ(pathValue(registry), "uno");
    RegFileRegistry again(path, {});
    EXPECT_EQ(pathValue(again), "due");
}

// Opening a FIFO for reading normally waits until someone opens it for writing, which would hang
// the about window. The registry has to see that it is no ordinary file, report it and answer as
// if there were no keys.
TEST(RegFileRegistry, aFifoIsRefusedAtOnce)
{
    TempDir dir;
    Fifo fifo(dir.file("registry.reg"));
    std::vector<std::string> reports;
    RegFileRegistry registry(fifo.path(),
                             [&](const std::string &problem) { reports.push_back(problem); });
    RegistryKey key = 0;
    // Not a result expected of openKey, so a call that never ended can't pass for an answer.
    std::int32_t opened = -1;
    EXPECT_TRUE(fifo.endsAtOnce(
        [&] { opened = registry.openKey(HKeyLocalMachine, "SOFTWARE", KeyRead, key); }));
    EXPECT_EQ(opened, ErrorFileNotFound);
    EXPECT_EQ(reports, std::vector<std::string>{"Il file del registro «" + fifo.path() +
                                                "» non è utilizzabile: non è un file ordinario."});
}
