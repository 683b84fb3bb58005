// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fifo.h"
#include "TempDir.h"

#include "failure/Failure.h"
#include "tips/TipList.h"
#include "tips/TipsFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace std::string_literals;
using trelvane::Failure;
using trelvane::TipList;
using trelvane::TipsFileReader;
using trelvane::test::Fifo;
using trelvane::test::TempDir;
using Tips = std::vector<std::string>;

namespace {

// Checks how bytes become tips, from memory, from a file and from a function that supplies them in
// pieces. One table of cases gives the bytes and the tips expected; the tests run it through
// different chunk sizes, cuts and scans, which must not change the result. The remaining tests
// build their own input for read boundaries, refused files, size limits and the choice of scan.
// This helper copies a list into a vector, so that a whole result is compared at once.
Tips items(const TipList &tips)
{
    Tips all;
    for (std::int32_t i = 1; i <= tips.count(); ++i)
        all.push_back(tips.item(i));
    return all;
}

// The name becomes part of a test's name, so it must be unique and hold only letters and digits.
struct LinesCase {
    const char *name;
    std::string bytes;
    Tips tips;
};

// A CR ends a tip and takes a directly following LF with it; an LF elsewhere is text. So
// "a\r\r\nb" is "a", "" and "b", while "a\n\rb" is "a\n" and "b". A marker at the very end opens
// no further tip. One sequence that is not valid UTF-8 makes all the bytes Windows-1252, and a
// byte order mark is dropped only at the start. Some literals are split because a hex escape would
// swallow a following letter such as the c of "ciao".
const LinesCase LineCases[] = {
    {"fiveLinesCrLf",
     "uno\r\n\r\n  tre\r\nquattro\r\ncinque\r\n",
     {"uno", "", "  tre", "quattro", "cinque"}},
    {"noFinalMarker", "a\r\nb", {"a", "b"}},
    {"crAlone", "a\rb\r", {"a", "b"}},
    {"lfAloneStays", "a\nb\nc\n", {"a\nb\nc\n"}},
    {"lfCr", "a\n\rb", {"a\n", "b"}},
    {"crCrLf", "a\r\r\nb", {"a", "", "b"}},
    {"onlyMarkers", "\r\n\r\n", {"", ""}},
    {"oneCr", "\r", {""}},
    {"oneLf", "\n", {"\n"}},
    {"blanksKept", "  \r\n\t x \r\n", {"  ", "\t x "}},
    {"emptyFile", "", {}},
    {"utf8Accents", "perch\xC3\xA9 s\xC3\xAC\r\n", {"perché sì"}},
    {"utf8ThreeAndFourBytes",
     "\xE2\x82\xAC \xF0\x9F\x98\x80\r\n\xE2\x80\x9C"
     "x\xE2\x80\x9D",
     {"€ 😀", "“x”"}},
    {"utf8WithBom",
     "\xEF\xBB\xBF"
     "ciao\r\n\xEF\xBB\xBF"
     "x",
     {"ciao", "\xEF\xBB\xBF"
              "x"}},
    {"bomAlone", "\xEF\xBB\xBF", {}},
    {"bomThenMarker", "\xEF\xBB\xBF\r\n", {""}},
    {"bomOf1252File",
     "\xEF\xBB\xBF"
     "caf\xE9",
     {"café"}},
    {"windows1252Accents", "perch\xE9 s\xEC\r\n\x80 \x93x\x94\r\n", {"perché sì", "€ “x”"}},
    {"oneBadByteMakesTheWholeFile1252", "caf\xC3\xA9\r\ncaf\xE9", {"cafÃ©", "café"}},
    {"sequenceCutByAMarkerIsNoUtf8", "a\xC3\r\xA9", {"aÃ", "©"}},
    {"sequenceCutByTheEndIsNoUtf8", "abc\xE2\x82", {"abcâ‚"}},
    {"twoByteLeadBeforeAsciiIsNoUtf8", "x\xC3y\r\n", {"xÃy"}},
    {"overlongIsNoUtf8", "\xC0\xAF", {"À¯"}},
    {"surrogateIsNoUtf8", "\xED\xA0\x80", {"í\xC2\xA0€"}},
    {"undefined1252Codes", "\x81\x8D\x8F\x90\x9D", {"\u0081\u008D\u008F\u0090\u009D"}},
    {"nulBytesKept", "a\0b\r\n"s, {"a\0b"s}},
    {"longLines",
     std::string(40, 'x') + "\xC3\xA9" + std::string(70, 'y') + "\r\n" + std::string(33, 'z') +
         "\r\n" + std::string(31, 'w') + "\xE2\x82\xAC" + std::string(29, 'v'),
     {std::string(40, 'x') + "é" + std::string(70, 'y'), std::string(33, 'z'),
      std::string(31, 'w') + "€" + std::string(29, 'v')}},
    {"longLinesIn1252",
     std::string(40, 'x') + "\xE9" + std::string(70, 'y') + "\r\n" + std::string(64, 'z') + "\xC3",
     {std::string(40, 'x') + "é" + std::string(70, 'y'), std::string(64, 'z') + "Ã"}},
};

class TipsLines : public testing::TestWithParam<LinesCase> {};

// Names each test after its case, where gtest would otherwise number them.
std::string caseName(const testing::TestParamInfo<LinesCase> &info)
{
    return info.param.name;
}

} // namespace

TEST_P(TipsLines, inMemoryWhateverTheChunks)
{
    const LinesCase &c = GetParam();
    // A chunk of 1 parts every CR from its LF and every multi-byte sequence; 1 << 20 is longer
    // than any case, so it takes each one whole.
    for (const std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5),
                                    std::size_t(16), std::size_t(31), std::size_t(32),
                                    std::size_t(35), std::size_t(36), std::size_t(1) << 20}) {
        TipList tips;
        TipsFileReader::appendTipsIn(c.bytes, tips, chunk);
        EXPECT_EQ(items(tips), c.tips) << "chunk " << chunk;
    }
}

TEST_P(TipsLines, fromAFileAfterEarlierTips)
{
    const LinesCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.write("tips.txt", c.bytes);
    for (const std::size_t chunk : {std::size_t(1), std::size_t(7), std::size_t(1) << 20}) {
        TipList tips;
        // The earlier tip must stay first and untouched, also for a case that adds none.
        tips.append("earlier");
        TipsFileReader::appendTips(path, tips, chunk);
        Tips expected{"earlier"};
        expected.insert(expected.end(), c.tips.begin(), c.tips.end());
        EXPECT_EQ(items(tips), expected) << "chunk " << chunk;
    }
    // Once more with the default chunk size, into an empty list.
    TipList tips;
    TipsFileReader::appendTips(path, tips);
    EXPECT_EQ(items(tips), c.tips);
}

INSTANTIATE_TEST_SUITE_P(Files, TipsLines, testing::ValuesIn(LineCases), caseName);

TEST(TipsFileReader, everyCutOfEveryCaseGivesTheSameTips)
{
    // Each case arrives in two pieces, cut at every position: nothing is lost at the cut, a CR LF
    // across it is one marker, and a sequence across it is whole.
    for (const LinesCase &c : LineCases) {
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            TipList tips;
            // The cut is passed as the chunk size. A cut of 0 stands for no cut, and becomes one
            // byte more than the case holds, which is a valid chunk even for the empty case.
            TipsFileReader::appendTipsIn(c.bytes, tips, cut == 0 ? c.bytes.size() + 1 : cut);
            ASSERT_EQ(items(tips), c.tips) << c.name << " cut " << cut;
        }
    }
}

TEST(TipsFileReader, everyScanFindsTheSameTipsAtEveryPlaceInTheBlocks)
{
    // Each case between a line of every length up to past two blocks of 64 bytes and a line of
    // more than a block, so that its bytes are looked at by the block scan at every offset; each
    // scan that this processor has.
    using Scan = TipsFileReader::Scan;
    const std::string after(70, 'q');
    for (const Scan scan :
         {Scan::Fastest, Scan::Avx512, Scan::Avx2, Scan::Portable, Scan::Scalar}) {
        // A scan that the processor lacks is passed over, so the test covers less on an older
        // machine but does not fail there.
        if (!TipsFileReader::canScan(scan))
            continue;
        for (const LinesCase &c : LineCases) {
            if (c.bytes.starts_with("\xEF\xBB\xBF"))
                continue; // a byte order mark counts only at the very start
            // The case is followed by a CR. After an open line that CR just closes it, but after a
            // marker, or after nothing, it closes an empty tip: "a\rb\r" gives "a", "b" and then
            // "" before the last line. Hence the extra entry below.
            const bool endsWithMarker =
                c.bytes.empty() || c.bytes.ends_with("\r") || c.bytes.ends_with("\r\n");
            for (std::size_t length = 0; length <= 130; ++length) {
                const std::string before(length, 'p');
                Tips expected{before};
                expected.insert(expected.end(), c.tips.begin(), c.tips.end());
                if (endsWithMarker)
                    expected.push_back("");
                expected.push_back(after);
                // The lines around the case are plain ASCII, the same in UTF-8 and in
                // Windows-1252, so the case alone still decides the encoding.
                const std::string bytes = before + "\r\n" + c.bytes + "\r" + after;
                // 67 is no multiple of 64, so the chunk boundaries fall at changing places in the
                // blocks.
                for (const std::size_t chunk : {std::size_t(1), std::size_t(67), bytes.size()}) {
                    TipList tips;
                    TipsFileReader::appendTipsIn(bytes, tips, chunk, scan);
                    ASSERT_EQ(items(tips), expected) << c.name << " scan " << int(scan) << " after "
                                                     << length << " chunk " << chunk;
                }
            }
        }
    }
}

TEST(TipsFileReader, markersAndSequencesAcrossReads)
{
    // CR LF and CR, and two-, three- and four-byte sequences, at each place around the reads.
    for (const std::size_t chunk : {std::size_t(4), std::size_t(32), std::size_t(33),
                                    std::size_t(35), std::size_t(64), std::size_t(1) << 20}) {
        // No chunk may be smaller than 4, or the unsigned subtraction would wrap round. With a
        // chunk of 32 and 31 letters before it, the CR is the last byte of the first read and the
        // LF the first byte of the second.
        for (std::size_t before = chunk - 4; before < chunk + 4; ++before) {
            const std::string lead(before, 'a');
            const std::string bytes = lead + "\r\n" + lead + "\r" + lead + "\xC3\xA9" + lead +
                                      "\xE2\x82\xAC\r" + lead + "\xF0\x9F\x98\x80";
            TipList tips;
            TipsFileReader::appendTipsIn(bytes, tips, chunk);
            EXPECT_EQ(items(tips), (Tips{lead, lead, lead + "é" + lead + "€", lead + "😀"}))
                << "chunk " << chunk << " before " << before;
        }
    }
}

TEST(TipsFileReader, markersAcrossTheDefaultChunks)
{
    // The file is read a mebibyte at a time: put a CR LF and a CR across the boundaries.
    constexpr std::size_t Chunk = std::size_t(1) << 20;
    // The CR is the last byte of the first chunk and its LF the first of the second. The b's then
    // fill the second chunk up to its last byte, which is the lone CR: only the next read shows
    // that no LF follows it.
    std::string bytes(Chunk - 1, 'a');
    bytes += "\r\n";
    bytes += std::string(Chunk - 2, 'b');
    bytes += "\r";
    bytes += "\xC3\xA9"; // starts the third chunk
    TempDir dir;
    const std::string path = dir.write("tips.txt", bytes);
    TipList tips;
    TipsFileReader::appendTips(path, tips);
    EXPECT_EQ(items(tips), (Tips{std::string(Chunk - 1, 'a'), std::string(Chunk - 2, 'b'), "é"}));
}

TEST(TipsFileReader, missingFileOrFolderFailsAndAddsNothing)
{
    TempDir dir;
    // A name that does not exist, a folder and an empty path. The tip already in the list must
    // survive the failure.
    for (const std::string &path : {dir.file("manca"), dir.path(), std::string()}) {
        TipList tips;
        tips.append("kept");
        EXPECT_THROW(TipsFileReader::appendTips(path, tips), Failure) << path;
        EXPECT_EQ(items(tips), Tips{"kept"});
    }
}

TEST(TipsFileReader, hostileFiles)
{
    TempDir dir;
    {
        std::string noise(1 << 20, '\0');
        // A fixed seed gives the same noise in every run. The top byte of the state is taken
        // because the low bits of such a generator repeat after a short period.
        std::uint32_t state = 12345;
        for (char &c : noise) {
            state = state * 1103515245u + 12345u;
            c = char(state >> 24);
        }
        // No list of expected tips exists for noise, so two ways of reading it must agree: a file
        // in default chunks, and memory one byte at a time. The count is checked too, since two
        // empty lists would also agree.
        TipList whole, bytewise;
        TipsFileReader::appendTips(dir.write("noise", noise), whole);
        TipsFileReader::appendTipsIn(noise, bytewise, 1);
        EXPECT_GT(whole.count(), 0);
        EXPECT_EQ(items(whole), items(bytewise));
    }
    {
        TipList tips;
        // Zero bytes are text like others: without a marker they form one tip of full length.
        TipsFileReader::appendTips(dir.write("nul", std::string(4096, '\0')), tips);
        EXPECT_EQ(items(tips), Tips{std::string(4096, '\0')});
    }
    {
        TipList tips;
        // One line of 50 MiB, which runs across many default chunks.
        TipsFileReader::appendTips(dir.write("long", std::string(50 << 20, 'x')), tips);
        ASSERT_EQ(tips.count(), 1);
        EXPECT_EQ(tips.item(1).size(), std::size_t(50) << 20);
    }
    {
        // Each marker closes one empty tip, and the last opens no other, so the count is exactly a
        // million.
        std::string empties;
        for (int i = 0; i < 1000000; ++i)
            empties += "\r\n";
        TipList tips;
        TipsFileReader::appendTips(dir.write("empties", empties), tips);
        ASSERT_EQ(tips.count(), 1000000);
        EXPECT_EQ(tips.item(1), "");
        EXPECT_EQ(tips.item(1000000), "");
    }
}

// A FIFO would hold the open for good, a device such as /dev/zero would never end: neither is
// read.
TEST(TipsFileReader, whatIsNoOrdinaryFileIsRefusedAtOnce)
{
    TempDir dir;
    Fifo fifo(dir.file("SUGGERIM.TXT"));
    for (const std::string &path : {fifo.path(), std::string("/dev/zero")}) {
        TipList tips;
        std::string why;
        // The failure is caught inside the call so that its text can be compared afterwards. If
        // nothing is thrown, the text stays empty and the comparison fails.
        EXPECT_TRUE(fifo.endsAtOnce([&] {
            try {
                TipsFileReader::appendTips(path, tips);
            } catch (const Failure &failure) {
                why = failure.what();
            }
        })) << path;
        EXPECT_EQ(why, "Impossibile aprire il file dei suggerimenti «" + path +
                           "»: non è un file ordinario.");
        EXPECT_EQ(tips.count(), 0);
    }
}

TEST(TipsFileReader, aFileOverTheLimitIsRefusedBeforeItIsRead)
{
    TempDir dir;
    const std::string path = dir.write("tips.txt", "uno\r\ndue\r\n"); // 10 bytes
    TipList tips;
    // The last argument is the largest size allowed, and it is inclusive: the 10 bytes pass with a
    // limit of 10 and are refused with 9.
    TipsFileReader::appendTips(path, tips, 4, 10);
    EXPECT_EQ(items(tips), (Tips{"uno", "due"}));
    try {
        TipsFileReader::appendTips(path, tips, 4, 9);
        ADD_FAILURE() << "read";
    } catch (const Failure &failure) {
        EXPECT_STREQ(failure.what(), ("Impossibile leggere il file dei suggerimenti «" + path +
                                      "»: è troppo grande.")
                                         .c_str());
    }
    // Still the two tips of the first read: the refused one added nothing.
    EXPECT_EQ(tips.count(), 2);
}

// A file that grows while it is read, without end: the buffer grows with it up to the limit and
// not beyond, and the file is refused there, adding nothing.
TEST(TipsFileReader, aFileThatGrowsStopsAtTheLimit)
{
    constexpr std::size_t Largest = 1 << 20;
    // The first chunk needs many reads to reach the limit. The second is far larger than the
    // limit, so the room asked for must be held down by the limit and not by the chunk.
    for (const std::size_t chunk : {std::size_t(1000), std::size_t(1) << 30}) {
        std::size_t given = 0;
        std::size_t furthest = 0;
        // Fills all the room that it is offered and never reports an end. It records how much was
        // given in total, and the furthest byte that was ever asked for.
        const auto endless = [&](char *into, std::size_t count) {
            furthest = std::max(furthest, given + count);
            std::fill_n(into, count, 'x');
            given += count;
            return count;
        };
        TipList tips;
        tips.append("kept");
        try {
            TipsFileReader::appendTipsFrom(endless, 100, tips, chunk, Largest);
            ADD_FAILURE() << "read";
        } catch (const Failure &failure) {
            // The bare reason, without a path, as this entry knows only a function; appendTips
            // gives the same reason after the name of the file.
            EXPECT_STREQ(failure.what(), "è troppo grande");
        }
        // One byte past the limit is asked for and no more: that byte is what tells a source that
        // is too long from one that is exactly as long as allowed.
        EXPECT_EQ(given, Largest + 1) << chunk;
        EXPECT_EQ(furthest, Largest + 1) << chunk;
        EXPECT_EQ(items(tips), Tips{"kept"});
    }
    // One that stops at the limit is read whole.
    std::size_t left = Largest;
    // Returns 0 once its bytes are spent, which tells the reader that the source has ended.
    const auto limited = [&](char *into, std::size_t count) {
        const std::size_t taken = std::min(count, left);
        std::fill_n(into, taken, 'y');
        left -= taken;
        return taken;
    };
    TipList tips;
    TipsFileReader::appendTipsFrom(limited, 0, tips, 4096, Largest);
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(tips.item(1).size(), Largest);
}

// Fastest is the best scan of the processor, or the one that the environment names, so that the
// suite can run as on a processor without AVX-512, or without vectors (see CMakeLists.txt).
TEST(TipsFileReader, fastestIsTheBestOrTheOneNamed)
{
    using Scan = TipsFileReader::Scan;
    const char *named = std::getenv("TRELVANE_TIPS_SCAN");
    const std::string name = named ? named : "";
    // Any other name, or none, leaves the choice to the reader.
    const Scan asked = name == "avx2"       ? Scan::Avx2
                       : name == "portable" ? Scan::Portable
                       : name == "scalar"   ? Scan::Scalar
                                            : Scan::Fastest;
    // Portable is the floor: it is taken without asking whether the processor has it.
    Scan best = Scan::Portable;
    if (TipsFileReader::canScan(Scan::Avx512))
        best = Scan::Avx512;
    else if (TipsFileReader::canScan(Scan::Avx2))
        best = Scan::Avx2;
    // A name counts only if the processor has that scan. With "avx2" on a processor without AVX2,
    // the best is expected, which is then Portable unless AVX-512 is there.
    const Scan expected = asked != Scan::Fastest && TipsFileReader::canScan(asked) ? asked : best;
    EXPECT_EQ(int(TipsFileReader::fastest()), int(expected)) << name;
}

TEST(TipsFileReader, secondReadAppendsAgain)
{
    TempDir dir;
    const std::string path = dir.write("tips.txt", "1\r\n2\r\n3\r\n");
    TipList tips;
    TipsFileReader::appendTips(path, tips);
    TipsFileReader::appendTips(path, tips);
    // Reading adds to the list and drops no duplicates.
    EXPECT_EQ(items(tips), (Tips{"1", "2", "3", "1", "2", "3"}));
}
