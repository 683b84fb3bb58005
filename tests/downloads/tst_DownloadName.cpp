// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempDir.h"
#include "downloads/ByteCount.h"
#include "downloads/DownloadName.h"
#include "failure/Failure.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

using trelvane::ByteCount;
using trelvane::DownloadName;
using trelvane::test::readFile;
using trelvane::test::TempDir;

namespace {

// Checks how a name suggested by a server becomes the path of a file, and how byte counts are
// worded. Tables of input and expected text cover the text functions: safe() reduces a suggestion
// to one visible file name, numbered() puts " (n)" before the extension, and ByteCount words
// sizes. The reservation tests work in temporary folders and hand the path and the record of made
// files from reserve() to removeIfOneOf(), which deletes a file only if that record covers it.
struct NameCase {
    std::string suggested;
    std::string safe;
};

// gtest finds this by argument-dependent lookup, so it has to stay in NameCase's namespace.
// PrintToString escapes control bytes, which streaming the string itself would send raw to the
// terminal when a case fails.
void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << ::testing::PrintToString(c.suggested);
}

class SafeName : public ::testing::TestWithParam<NameCase> {};

// Counted in bytes: with ".txt" it makes 300, well over the limit of 230.
const std::string longStem(296, 'a');
const std::string e_grave = "\xC3\xA8";

// std::string's fill constructor repeats a single char, and è takes two bytes in UTF-8, hence the
// loop. Zero times gives an empty string.
std::string repeated(const std::string &text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

TEST_P(SafeName, IsOneVisibleFileName)
{
    const std::string safe = DownloadName::safe(GetParam().suggested);
    EXPECT_EQ(safe, GetParam().safe);
    // The limit counts bytes, not characters: a name of two-byte letters reaches it with half as
    // many of them.
    EXPECT_LE(safe.size(), 230u);
}

// The stem gives way to the limit, not the extension: 296 + 4 bytes become 226 + 4, and with
// ".tar.gz" 223 + 7. The cut does not split a character: 1 + 2 × 112 + 4 is 229, and one more è
// would make 231. Each invalid byte turns into a U+FFFD of its own, so the two bytes left of a
// truncated character give two. Some literals are split after a hex escape because a following b
// would be read as another hex digit. The name with a NUL passes its length, 12, or it would end
// at "nul".
INSTANTIATE_TEST_SUITE_P(
    Table, SafeName,
    ::testing::Values(
        NameCase{"report.txt", "report.txt"}, NameCase{"../../.bashrc", "bashrc"},
        NameCase{"/etc/passwd", "passwd"}, NameCase{".hidden", "hidden"},
        NameCase{"..", "download"}, NameCase{".", "download"}, NameCase{"...", "download"},
        NameCase{"a\\b.txt", "b.txt"}, NameCase{"..\\..\\windows\\win.ini", "win.ini"},
        NameCase{"dir/", "download"}, NameCase{"", "download"},
        NameCase{"ok\x01\x1f\x7f.txt", "ok___.txt"},
        NameCase{std::string("nul\0byte.txt", 12), "nul_byte.txt"},
        NameCase{"riga\r\nnuova.txt", "riga__nuova.txt"},
        // C1: U+0085 and U+009B, both as UTF-8.
        NameCase{"c1\xC2\x85\xC2\x9B.txt", "c1__.txt"},
        // U+202E turns "evil\u202Etxt.exe" into "evilexe.txt" on screen.
        NameCase{"evil\xE2\x80\xAEtxt.exe", "evil_txt.exe"},
        NameCase{"caf\xE9.txt", "caf\xEF\xBF\xBD.txt"},
        NameCase{"a\xC0\xAF"
                 "b",
                 "a\xEF\xBF\xBD\xEF\xBF\xBD"
                 "b"},
        NameCase{"tronco\xE2\x82", "tronco\xEF\xBF\xBD\xEF\xBF\xBD"},
        NameCase{"\xED\xA0\x80.bin", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.bin"},
        NameCase{"\xC3\xBC"
                 "ber caf\xC3\xA9.txt",
                 "\xC3\xBC"
                 "ber caf\xC3\xA9.txt"},
        NameCase{"nome. . .", "nome"}, NameCase{"  spazi.txt  ", "spazi.txt"},
        NameCase{" . .profile", "profile"}, NameCase{"archivio.tar.gz", "archivio.tar.gz"},
        NameCase{longStem + ".txt", std::string(226, 'a') + ".txt"},
        NameCase{"x" + repeated(e_grave, 148) + ".pdf", "x" + repeated(e_grave, 112) + ".pdf"},
        NameCase{std::string(300, 'b'), std::string(230, 'b')},
        NameCase{longStem + ".tar.gz", std::string(223, 'a') + ".tar.gz"},
        // An "extension" that long is part of the name.
        NameCase{"aaaaaaaaaa." + std::string(300, 'e'), "aaaaaaaaaa." + std::string(219, 'e')},
        NameCase{std::string(221, 'c') + "     .txt", std::string(221, 'c') + "     .txt"},
        NameCase{std::string(226, 'd') + "    x.txt", std::string(226, 'd') + ".txt"}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::to_string(info.index); });

TEST(DownloadName, NumbersBeforeTheExtension)
{
    // Number 0 stands for the plain name. A dot at the very start opens no extension, so
    // ".profile" gets its number at the end; "tar.gz" has no ".tar" before its last extension, so
    // it splits at that one alone.
    const struct {
        const char *name;
        unsigned n;
        const char *numbered;
    } cases[] = {
        {"nome.ext", 0, "nome.ext"},
        {"nome.ext", 1, "nome (1).ext"},
        {"nome.ext", 12, "nome (12).ext"},
        {"README", 1, "README (1)"},
        {".profile", 1, ".profile (1)"},
        {"a.b.c", 1, "a.b (1).c"},
        // A compressed tar archive unpacks by its two extensions.
        {"rapporto.tar.gz", 0, "rapporto.tar.gz"},
        {"rapporto.tar.gz", 1, "rapporto (1).tar.gz"},
        {"archivio.tar.bz2", 2, "archivio (2).tar.bz2"},
        {"archivio.tar.xz", 1, "archivio (1).tar.xz"},
        {"archivio.tar.zst", 1, "archivio (1).tar.zst"},
        {"archivio.tar.lz", 1, "archivio (1).tar.lz"},
        {"archivio.tar.lzma", 1, "archivio (1).tar.lzma"},
        {"archivio.tar.lz4", 1, "archivio (1).tar.lz4"},
        {"archivio.tar.Z", 1, "archivio (1).tar.Z"},
        {"ARCHIVIO.TAR.GZ", 1, "ARCHIVIO (1).TAR.GZ"},
        {"linux-6.1.tar.xz", 3, "linux-6.1 (3).tar.xz"},
        {"archivio.tar", 1, "archivio (1).tar"},
        {"archivio.tgz", 1, "archivio (1).tgz"},
        // Only after ".tar": other double extensions keep the last one alone.
        {"foto.jpg.gz", 1, "foto.jpg (1).gz"},
        {"archivio.star.gz", 1, "archivio.star (1).gz"},
        {"archivio.tar.pdf", 1, "archivio.tar (1).pdf"},
        {"tar.gz", 1, "tar (1).gz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DownloadName::numbered(c.name, c.n), c.numbered) << c.name << " " << c.n;
}

TEST(DownloadName, ReservesANameNoFileHasWithAnEmptyFile)
{
    const TempDir dir;
    dir.write("report.txt", "mio");
    // Only the partial file exists for number 1, yet it takes that number, because the download
    // writing it still needs the final name.
    dir.write("report (1).txt.wkdownload", "in corso");
    const DownloadName::Reservation first = DownloadName::reserve(dir.path(), "report.txt");
    EXPECT_EQ(first.path, dir.file("report (2).txt"));
    EXPECT_EQ(std::filesystem::file_size(first.path), 0u);
    EXPECT_FALSE(std::filesystem::exists(first.path + ".wkdownload"));
    // One record for the one empty file made; removeIfOneOf needs it to recognise that file later.
    EXPECT_EQ(first.made.size(), 1u);
    // Taken, so the next download of the same name gets the next number.
    EXPECT_EQ(DownloadName::reserve(dir.path(), "report.txt").path, dir.file("report (3).txt"));
    EXPECT_EQ(readFile(dir.file("report.txt")), "mio");
    EXPECT_EQ(readFile(dir.file("report (1).txt.wkdownload")), "in corso");
    // The number passed over leaves no empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("report (1).txt")));
}

TEST(DownloadName, NeverFollowsALinkThatHoldsTheName)
{
    const TempDir dir;
    const TempDir elsewhere;
    // The link's target does not exist. A check that follows links would call the name free, and
    // opening it for writing would then create the target in the other folder.
    std::filesystem::create_symlink(elsewhere.file("bersaglio"), dir.file("dati.bin"));
    EXPECT_EQ(DownloadName::reserve(dir.path(), "dati.bin").path, dir.file("dati (1).bin"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("bersaglio")));
}

TEST(DownloadName, RemovesOnlyTheFilesItMade)
{
    const TempDir dir;
    const DownloadName::Reservation taken = DownloadName::reserve(dir.path(), "a.bin");
    // Something else put a file of its own in the reserved name's place.
    dir.write("nuovo", "dell'utente");
    // A rename puts a different file under the same path, whereas writing over the reserved one in
    // place would leave it the same file. The path alone therefore cannot tell whose file it is.
    std::filesystem::rename(dir.file("nuovo"), taken.path);
    EXPECT_FALSE(DownloadName::removeIfOneOf(taken.path, taken.made));
    EXPECT_EQ(readFile(taken.path), "dell'utente");
    const DownloadName::Reservation next = DownloadName::reserve(dir.path(), "a.bin");
    EXPECT_EQ(next.path, dir.file("a (1).bin"));
    // The record of another reservation does not match, and the file stays for the next call to
    // remove.
    EXPECT_FALSE(DownloadName::removeIfOneOf(next.path, taken.made));
    EXPECT_TRUE(DownloadName::removeIfOneOf(next.path, next.made));
    EXPECT_FALSE(std::filesystem::exists(next.path));
}

TEST(DownloadName, AFolderThatCannotHoldTheFileFails)
{
    const TempDir dir;
    dir.write("file", "x");
    // First a regular file in the folder's place, then a folder that does not exist. No other
    // number could help, so reserve throws instead of trying on, and it does not make the missing
    // folder.
    EXPECT_THROW(DownloadName::reserve(dir.file("file"), "a.bin"), trelvane::Failure);
    EXPECT_THROW(DownloadName::reserve(dir.file("mancante"), "a.bin"), trelvane::Failure);
}

TEST(DownloadName, UnusedPathSeesDownloadsInProgress)
{
    const TempDir dir;
    EXPECT_EQ(DownloadName::unusedPath(dir.path(), "data.bin"), dir.file("data.bin"));
    // data.bin itself is absent: its partial file is enough to take the name. Further down, a
    // finished file alone takes number 1 in the same way.
    dir.write("data.bin.wkdownload", "");
    EXPECT_EQ(DownloadName::unusedPath(dir.path(), "data.bin"), dir.file("data (1).bin"));
    dir.write("data (1).bin", "");
    EXPECT_EQ(DownloadName::unusedPath(dir.path(), "data.bin"), dir.file("data (2).bin"));
}

TEST(ByteCount, ItalianUnitsWithACommaInEveryLocale)
{
    // Units step by 1000, and rounding can move a count up a unit: 999499 is 999 kB, but 999500
    // would round to 1000 kB and so becomes 1,0 MB. Likewise 999950000 becomes 1,0 GB. Kilobytes
    // show no decimals, larger units one. GB is the last unit, so bigger counts just grow, as in
    // 1234,6 GB.
    const struct {
        std::uint64_t bytes;
        const char *text;
    } cases[] = {
        {0, "0 byte"},           {1, "1 byte"},
        {999, "999 byte"},       {1000, "1 kB"},
        {1499, "1 kB"},          {512000, "512 kB"},
        {999499, "999 kB"},      {999500, "1,0 MB"},
        {1500000, "1,5 MB"},     {3000000, "3,0 MB"},
        {1049999, "1,0 MB"},     {1050000, "1,1 MB"},
        {999949999, "999,9 MB"}, {999950000, "1,0 GB"},
        {2500000000, "2,5 GB"},  {1234567890123, "1234,6 GB"},
    };
    std::setlocale(LC_ALL, "C");
    for (const auto &c : cases)
        EXPECT_EQ(ByteCount::text(c.bytes), c.text) << c.bytes;
    // setlocale returns null for a locale that is not installed; with neither there, the second
    // pass is skipped. en_US writes a decimal point, so the comma cannot be left to the locale.
    if (std::setlocale(LC_ALL, "it_IT.UTF-8") || std::setlocale(LC_ALL, "en_US.UTF-8")) {
        for (const auto &c : cases)
            EXPECT_EQ(ByteCount::text(c.bytes), c.text)
                << c.bytes << " in " << setlocale(LC_ALL, nullptr);
    }
    // The locale belongs to the whole process, so it goes back to "C" before anything else runs.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ByteCount::progress(1500000, 3000000), "1,5 MB di 3,0 MB");
    // Without a known total, only the received count is shown.
    EXPECT_EQ(ByteCount::progress(512000, std::nullopt), "512 kB");
    EXPECT_EQ(ByteCount::progress(0, 12), "0 byte di 12 byte");
}
