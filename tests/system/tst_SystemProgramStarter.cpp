// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempDir.h"
#include "WaitUntil.h"

#include "system/SystemFileTest.h"
#include "system/SystemProgramStarter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include <unistd.h>

using namespace trelvane;
using trelvane::test::TempDir;
using trelvane::test::waitUntil;

namespace {

bool exists(const std::string &path)
{
    return std::filesystem::exists(path);
}

// Real starts of real programs, and paths that a shell would take for commands.
class SystemProgramStarterTest : public testing::Test {
protected:
    SystemProgramStarterTest() { m_previous = std::filesystem::current_path(); }
    ~SystemProgramStarterTest() override { std::filesystem::current_path(m_previous); }

    // A program that leaves a marker beside itself when it runs; the marker's path.
    std::string makeMarkerProgram(const std::string &path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        m_dir.write(std::filesystem::relative(path, m_dir.path()).string(),
                    "#!/bin/sh\necho ran > \"$0.ran\"\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path + ".ran";
    }

    TempDir m_dir;
    SystemProgramStarter m_starter;
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(SystemProgramStarterTest, startedProgramRuns)
{
    const std::string marker = makeMarkerProgram(m_dir.file("con spazi e -trattino"));
    m_starter.start(m_dir.file("con spazi e -trattino"), 1);
    EXPECT_TRUE(waitUntil([&] { return exists(marker); }));
}

TEST_F(SystemProgramStarterTest, backslashIsASeparator)
{
    const std::string marker = makeMarkerProgram(m_dir.file("sub/MSINFO32.EXE"));
    m_starter.start(m_dir.path() + "\\sub\\MSINFO32.EXE", 1);
    EXPECT_TRUE(waitUntil([&] { return exists(marker); }));
}

TEST_F(SystemProgramStarterTest, unstartablePathsFail)
{
    const std::string plain = m_dir.write("non-eseguibile", "#!/bin/sh\n");
    for (const std::string &path :
         {std::string(), m_dir.file("manca"), m_dir.path(), plain, m_dir.file("non-eseguibile/x")})
        EXPECT_THROW(m_starter.start(path, 1), std::system_error) << path;
}

TEST_F(SystemProgramStarterTest, nothingButTheNamedFileRuns)
{
    // A shell would run the command in the current directory.
    std::filesystem::current_path(m_dir.path());
    for (const char *tail :
         {"; touch pwned", "$(touch pwned)", "`touch pwned`", "\"' ; touch pwned '\"",
          " touch pwned", " & touch pwned &", "\ntouch pwned", " | touch pwned"}) {
        const std::string path = m_dir.file("prog") + tail;
        EXPECT_THROW(m_starter.start(path, 1), std::system_error) << tail;
        // A path that names a real file with such a name runs that file, and nothing else.
        const std::string marker = makeMarkerProgram(path);
        m_starter.start(path, 1);
        EXPECT_TRUE(waitUntil([&] { return exists(marker); })) << tail;
        EXPECT_FALSE(exists(m_dir.file("pwned"))) << tail;
    }
}

TEST_F(SystemProgramStarterTest, leadingDashIsAFileName)
{
    // No program parses the path as options: "-rf" is the file of that name, here.
    std::filesystem::current_path(m_dir.path());
    EXPECT_THROW(m_starter.start("-rf", 1), std::system_error);
    const std::string marker = makeMarkerProgram(m_dir.file("-rf"));
    m_starter.start("-rf", 1);
    EXPECT_TRUE(waitUntil([&] { return exists(marker); }));
}

TEST_F(SystemProgramStarterTest, noPathSearch)
{
    // "sh" is found on PATH by a shell, but it names no file here.
    std::filesystem::current_path(m_dir.path());
    EXPECT_THROW(m_starter.start("sh", 1), std::system_error);
}

TEST_F(SystemProgramStarterTest, fileTest)
{
    std::filesystem::create_directories(m_dir.file("cartella"));
    m_dir.write("file.exe", "");
    m_dir.write(".nascosto", "");
    const struct {
        std::string path;
        std::string found;
    } cases[] = {
        {m_dir.file("file.exe"), "file.exe"},
        {m_dir.path() + "\\file.exe", "file.exe"},
        {m_dir.file("cartella"), ""},
        {m_dir.file(".nascosto"), ""},
        {m_dir.file("manca"), ""},
        {m_dir.file("file.exe/x"), ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemFileTest().findFile(c.path), c.found) << c.path;
}

TEST_F(SystemProgramStarterTest, fileTestOfAPathThatCannotBeSearchedFails)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root searches every folder";
    m_dir.write("chiusa/file.exe", "");
    std::filesystem::permissions(m_dir.file("chiusa"), std::filesystem::perms::none);
    EXPECT_THROW(SystemFileTest().findFile(m_dir.file("chiusa/file.exe")), std::system_error);
    std::filesystem::permissions(m_dir.file("chiusa"), std::filesystem::perms::owner_all);
}
