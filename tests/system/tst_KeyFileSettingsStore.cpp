// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fifo.h"
#include "TempDir.h"

#include "failure/Failure.h"
#include "system/posix/KeyFileSettingsStore.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using trelvane::Failure;
using trelvane::KeyFileSettingsStore;
using trelvane::test::Fifo;
using trelvane::test::readFile;
using trelvane::test::TempDir;

namespace {

// The whole test process takes its configuration folder from here, never from the user's home.
TempDir &configHome()
{
    // Local to the function, so it exists as soon as the initialiser below asks for it and lasts
    // until the process ends.
    static TempDir dir;
    return dir;
}
// Runs while this file's globals are initialised, ahead of the tests. GLib reads the variable once
// and keeps the answer, so setting it inside a test could come too late.
const bool ConfigHomeSet = [] {
    setenv("XDG_CONFIG_HOME", configHome().path().c_str(), 1);
    return true;
}();

// GoogleTest builds a new fixture for each test, so a test starts with an empty folder and sees
// nothing that another one saved.
class KeyFileSettingsStoreTest : public testing::Test {
protected:
    std::string confFile() const { return m_dir.file("trelvane/trelvane.conf"); }
    void writeConf(std::string_view contents) { m_dir.write("trelvane/trelvane.conf", contents); }
    // The default handed in is "1": a result of "0" therefore proves that the file was read, while
    // "1" alone does not tell a stored value from a missing one.
    std::string get(const std::string &key = "Show Tips at Startup")
    {
        return m_store.GetSetting("trelvane", "Options", key, "1");
    }

    // Must stay above m_store: members are built in the order of declaration, and the store's
    // constructor takes this folder's path.
    TempDir m_dir;
    KeyFileSettingsStore m_store{m_dir.path()};
};

} // namespace

TEST_F(KeyFileSettingsStoreTest, absentGivesDefaultAndWritesNothing)
{
    EXPECT_EQ(get(), "1");
    // Reading must not even create the folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("trelvane")));
}

TEST_F(KeyFileSettingsStoreTest, firstSaveWritesExactlyTheSettingInAPrivateFolder)
{
    m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "1");
    EXPECT_EQ(readFile(confFile()), "[Options]\nShow Tips at Startup=1\n");
    struct stat info {};
    // Asserted, because info means nothing if stat failed.
    ASSERT_EQ(stat(m_dir.file("trelvane").c_str(), &info), 0);
    // The mask leaves the permission bits and drops the file type, which st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(get(), "1");
}

TEST_F(KeyFileSettingsStoreTest, writtenValueIsReadBackAndOthersAreKept)
{
    // The comment and the second group are there to be lost if a save wrote only what it knows.
    writeConf("# note\n[Options]\nAltro=conservato\n\n[Finestra]\nx=3\n");
    m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "0");
    EXPECT_EQ(get(), "0");
    EXPECT_EQ(get("Altro"), "conservato");
    EXPECT_EQ(m_store.GetSetting("trelvane", "Finestra", "x", ""), "3");
    const std::string after = readFile(confFile());
    EXPECT_NE(after.find("# note"), std::string::npos) << after;
    m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "1");
    EXPECT_EQ(get(), "1");
}

TEST_F(KeyFileSettingsStoreTest, textsComeBackAsStored)
{
    // Texts that a key file cannot hold as they are: a leading blank would be dropped, a newline
    // would end the entry, and a backslash starts an escape. Saving and reading must undo each
    // other. The empty text must come back empty and not as the default "1".
    for (const char *value : {"", " 1", "1, 2", "a=b", "perché", "riga\nnuova", "\\"}) {
        m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", value);
        EXPECT_EQ(get(), value);
    }
}

TEST_F(KeyFileSettingsStoreTest, storedTextComesBackAsText)
{
    // Lines as a person might write them. Blanks around the equals sign go, but one at the end of
    // the line belongs to the value, so the last case gives "-1 ".
    const struct {
        const char *line;
        const char *text;
    } cases[] = {{"Show Tips at Startup=", ""},
                 {"Show Tips at Startup=abc", "abc"},
                 {"Show Tips at Startup=2", "2"},
                 {"Show Tips at Startup=1, 2", "1, 2"},
                 {"Show Tips at Startup = -1 ", "-1 "}};
    for (const auto &c : cases) {
        writeConf(std::string("[Options]\n") + c.line + "\n");
        EXPECT_EQ(get(), c.text) << c.line;
    }
}

TEST_F(KeyFileSettingsStoreTest, unparseableFileIsNeverOverwritten)
{
    // A group header left open, an entry before the first group, and a good header followed by a
    // broken one.
    for (const std::string &broken :
         {std::string("[Options\nShow Tips at Startup=0\n\x01\x02[[[\n"),
          std::string("senza gruppo=1\n"), std::string("[Options]\n[Options\n")}) {
        writeConf(broken);
        EXPECT_THROW(m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "1"),
                     Failure);
        // Byte for byte the same: a failed save must leave the user's file for repair and not
        // replace it with the one new setting.
        EXPECT_EQ(readFile(confFile()), broken);
    }
}

TEST_F(KeyFileSettingsStoreTest, valueThatIsNoUtf8FailsToReadAndOthersKeepTheirBytes)
{
    writeConf("[Options]\nAltro=\xFF\n");
    // FF occurs nowhere in UTF-8. Asking for that value fails, yet saving another key must work
    // and write the byte back as it was.
    EXPECT_THROW(get("Altro"), Failure);
    m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "1");
    EXPECT_EQ(readFile(confFile()), "[Options]\nAltro=\xFF\nShow Tips at Startup=1\n");
}

TEST_F(KeyFileSettingsStoreTest, unreadableFileFailsAndIsKept)
{
    // Permission bits do not stop root, so the chmod below would prevent nothing and the expected
    // failures would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeConf("[Options]\nShow Tips at Startup=0\n");
    ASSERT_EQ(chmod(confFile().c_str(), 0), 0);
    EXPECT_THROW(get(), Failure);
    EXPECT_THROW(m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "1"), Failure);
    // Readable again, the file shows that the refused save left the "0" in it.
    ASSERT_EQ(chmod(confFile().c_str(), 0600), 0);
    EXPECT_EQ(get(), "0");
}

TEST_F(KeyFileSettingsStoreTest, folderInTheFilesPlaceFailsAndStays)
{
    // Makes a folder named trelvane.conf, not just the one above it.
    std::filesystem::create_directories(confFile());
    EXPECT_THROW(get(), Failure);
    EXPECT_THROW(m_store.SaveSetting("trelvane", "Options", "k", "1"), Failure);
    EXPECT_TRUE(std::filesystem::is_directory(confFile()));
}

TEST_F(KeyFileSettingsStoreTest, fifoInTheFilesPlaceFailsAtOnceAndStays)
{
    std::filesystem::create_directories(m_dir.file("trelvane"));
    Fifo fifo(confFile());
    std::string read, saved;
    // Opening a FIFO to read normally waits for a writer, so both calls run under the guard
    // against hanging. Their failures are caught inside and compared after it.
    EXPECT_TRUE(fifo.endsAtOnce([&] {
        try {
            get();
        } catch (const Failure &failure) {
            read = failure.what();
        }
        try {
            m_store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "0");
        } catch (const Failure &failure) {
            saved = failure.what();
        }
    }));
    // The save gives the same message as the read: it stops at reading the old settings, before it
    // writes.
    const std::string expected =
        "Impossibile leggere le impostazioni in «" + confFile() + "»: non è un file ordinario.";
    EXPECT_EQ(read, expected);
    EXPECT_EQ(saved, expected);
    EXPECT_TRUE(fifo.stillThere());
}

// What GLib says of a line it cannot read quotes the line: the failure says it in a few words,
// as text to show.
TEST_F(KeyFileSettingsStoreTest, garbageIsReportedInAFewWordsThatNameTheFile)
{
    // The fixed seed gives the same garbage on each run, so a failure can be repeated.
    std::mt19937 random(16);
    std::string longLine = "[Options]\n";
    while (longLine.size() < 2 * 1024 * 1024) {
        // Gives the printable characters from the space to the tilde (32 to 126). Leaving out the
        // three signs below keeps the long line from being read as an entry, a group or a comment.
        const char c = char(' ' + random() % 95);
        if (c != '=' && c != '[' && c != '#')
            longLine += c;
    }
    std::string bytes(600, '\0');
    for (char &c : bytes)
        c = char(random());
    for (const std::string &garbage : {longLine + "\n", bytes}) {
        writeConf(garbage);
        std::string what;
        try {
            get();
        } catch (const Failure &failure) {
            what = failure.what();
        }
        const std::string start = "Impossibile leggere le impostazioni in «" + confFile() + "»: ";
        EXPECT_EQ(what.substr(0, start.size()), start);
        // Asserted first, because g_utf8_strlen needs valid UTF-8.
        ASSERT_TRUE(g_utf8_validate(what.data(), gssize(what.size()), nullptr));
        // The length of the start is in bytes and the total in characters, so the bound is
        // slightly loose; it still rules out a message that quotes the two-megabyte line.
        EXPECT_LT(g_utf8_strlen(what.c_str(), -1), glong(start.size() + 320));
        EXPECT_EQ(std::count_if(what.begin(), what.end(),
                                [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; }),
                  0);
        // Kept as it was.
        EXPECT_EQ(readFile(confFile()), garbage);
    }
}

TEST_F(KeyFileSettingsStoreTest, fileInTheFoldersPlaceFailsToSave)
{
    m_dir.write("trelvane", "non una cartella");
    // Nothing can exist below a plain file, so a read finds no setting and gives the default; only
    // the save, which needs the folder, fails.
    EXPECT_EQ(get(), "1");
    EXPECT_THROW(m_store.SaveSetting("trelvane", "Options", "k", "1"), Failure);
    EXPECT_EQ(readFile(m_dir.file("trelvane")), "non una cartella");
}

TEST_F(KeyFileSettingsStoreTest, namesThatTheFileCannotHoldFail)
{
    // The application names a folder and a file, so an empty name, a parent step or a slash is
    // refused. A section may not hold brackets or a newline, and a key no equals sign, newline or
    // leading blank, since the file would read back differently.
    const struct {
        const char *app;
        const char *section;
        const char *key;
    } cases[] = {{"", "Options", "k"},
                 {"..", "Options", "k"},
                 {"a/b", "Options", "k"},
                 {"trelvane", "", "k"},
                 {"trelvane", "[x]", "k"},
                 {"trelvane", "a\nb", "k"},
                 {"trelvane", "Options", ""},
                 {"trelvane", "Options", "a=b"},
                 {"trelvane", "Options", "a\nb"},
                 {"trelvane", "Options", " k"}};
    for (const auto &c : cases) {
        EXPECT_THROW(m_store.SaveSetting(c.app, c.section, c.key, "1"), Failure) << c.key;
        // A read with such a name fails too; giving the default would hide the mistake.
        EXPECT_THROW(m_store.GetSetting(c.app, c.section, c.key, "1"), Failure) << c.key;
    }
    EXPECT_THROW(m_store.SaveSetting("trelvane", "Options", "k", std::string("a\0b", 3)), Failure);
    EXPECT_THROW(m_store.SaveSetting("trelvane", "Options", "k", "\xFF"), Failure);
    // None of the refused saves left a file behind.
    EXPECT_FALSE(std::filesystem::exists(confFile()));
}

TEST(KeyFileSettingsStore, userStoreIsUnderXdgConfigHome)
{
    ASSERT_TRUE(ConfigHomeSet);
    // No folder is given, so this store has to find the one set in the environment at the start.
    KeyFileSettingsStore store;
    EXPECT_EQ(store.fileFor("trelvane"), configHome().file("trelvane/trelvane.conf"));
    store.SaveSetting("trelvane", "Options", "Show Tips at Startup", "0");
    EXPECT_EQ(readFile(configHome().file("trelvane/trelvane.conf")),
              "[Options]\nShow Tips at Startup=0\n");
    EXPECT_EQ(store.GetSetting("trelvane", "Options", "Show Tips at Startup", "1"), "0");
}
