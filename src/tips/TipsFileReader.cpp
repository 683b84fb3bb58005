// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TipsFileReader.h"

#include "TipList.h"
#include "failure/Failure.h"
#include "system/CodePage.h"
#include "system/RegularFile.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// AVX2 and AVX-512 scans, used where the processor has them.
#define TRELVANE_TIPS_X86 1
#include <immintrin.h>
#endif

namespace trelvane {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Faulting in a large buffer 4 KiB at a time costs more than reading the file into it.
void adviseHugePages(void *bytes, std::size_t size)
{
    constexpr std::uintptr_t Page = 4096;
    if (size < (std::size_t(4) << 20))
        return;
    const auto start = (reinterpret_cast<std::uintptr_t>(bytes) + Page - 1) & ~(Page - 1);
    const auto stop = (reinterpret_cast<std::uintptr_t>(bytes) + size) & ~(Page - 1);
    madvise(reinterpret_cast<void *>(start), stop - start, MADV_HUGEPAGE);
}
#else
void adviseHugePages(void *, std::size_t) {}
#endif

template <typename T> T *reallocate(T *old, std::size_t count)
{
    T *bytes = static_cast<T *>(std::realloc(old, std::max<std::size_t>(count, 1) * sizeof(T)));
    if (!bytes)
        throw Failure("memoria insufficiente");
    return bytes;
}

// One bit per byte of a block of 64.
struct Masks {
    std::uint64_t cr;    // CR
    std::uint64_t high;  // 0x80 and above
    std::uint64_t cont;  // 0x80 to 0xBF, continuation bytes
    std::uint64_t lead2; // 0xC2 to 0xDF, which start a sequence of two bytes
};

// One byte at a time, for a processor without vectors; tried everywhere.
inline Masks scalarMasks(const unsigned char *block)
{
    Masks m{0, 0, 0, 0};
    for (unsigned i = 0; i < 64; ++i) {
        const unsigned char b = block[i];
        m.cr |= std::uint64_t(b == '\r') << i;
        m.high |= std::uint64_t(b >= 0x80) << i;
        m.cont |= std::uint64_t(b >= 0x80 && b <= 0xBF) << i;
        m.lead2 |= std::uint64_t(b >= 0xC2 && b <= 0xDF) << i;
    }
    return m;
}

#if defined(TRELVANE_TIPS_X86)
__attribute__((target("avx512bw"), always_inline)) inline Masks
avx512Masks(const unsigned char *block)
{
    const __m512i bytes = _mm512_loadu_si512(block);
    return {_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r')), _mm512_movepi8_mask(bytes),
            _mm512_cmplt_epi8_mask(bytes, _mm512_set1_epi8(-64)),
            _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(-0x3E)),
                                   _mm512_set1_epi8(30))};
}
#endif

#if defined(TRELVANE_TIPS_X86)
bool processorHas(TipsFileReader::Scan scan)
{
    using Scan = TipsFileReader::Scan;
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return scan == Scan::Portable || scan == Scan::Scalar || (scan == Scan::Avx512 && avx512) ||
           (scan == Scan::Avx2 && avx2);
}
#else
bool processorHas(TipsFileReader::Scan scan)
{
    return scan == TipsFileReader::Scan::Portable || scan == TipsFileReader::Scan::Scalar;
}
#endif

// The best scan of this processor, or the one that the environment names when the processor
// has it: a machine can be made to run as one without the best.
TipsFileReader::Scan fastestScan()
{
    using Scan = TipsFileReader::Scan;
    const char *asked = std::getenv("TRELVANE_TIPS_SCAN");
    const std::string_view name = asked ? asked : "";
    const Scan named = name == "avx512"     ? Scan::Avx512
                       : name == "avx2"     ? Scan::Avx2
                       : name == "portable" ? Scan::Portable
                       : name == "scalar"   ? Scan::Scalar
                                            : Scan::Fastest;
    if (named != Scan::Fastest && processorHas(named))
        return named;
    for (const Scan best : {Scan::Avx512, Scan::Avx2}) {
        if (processorHas(best))
            return best;
    }
    return Scan::Portable;
}

TipsFileReader::Scan usableScan(TipsFileReader::Scan wanted)
{
    if (wanted == TipsFileReader::Scan::Fastest) {
        static const TipsFileReader::Scan fastest = fastestScan();
        return fastest;
    }
    return processorHas(wanted) ? wanted : TipsFileReader::Scan::Portable;
}

// Takes a file's bytes as they arrive, into one buffer, and finds its lines and whether it is all
// UTF-8 while the bytes just read are still in the cache. A line or a UTF-8 sequence that is cut
// by the end of what has arrived is looked at again when more comes.
class TipsScanner {
public:
    // A file that says it holds more than `largest` bytes is refused before a byte is read.
    TipsScanner(std::uint64_t expectedSize, std::size_t largest, TipsFileReader::Scan scan)
        : m_scan(usableScan(scan))
        , m_largest(std::min(largest, TipsFileReader::LargestFile))
    {
        if (expectedSize > m_largest)
            throw Failure("è troppo grande");
        // One byte more than the file had, to see its end without growing.
        reserve(std::size_t(expectedSize) + 1);
        // Room for lines of 64 bytes or more; shorter ones make it grow.
        growBegins(expectedSize / 64 + 64);
        m_begins.get()[0] = 0;
    }

    // Room for at least one byte more; at most `wanted` bytes may be written there. A file that
    // grows while it is read makes the buffer grow, but never past the limit and the one byte
    // more that shows the file went past it.
    char *room(std::size_t wanted, std::size_t &available)
    {
        if (m_size == m_capacity)
            reserve(std::min(std::max(m_capacity * 2, m_size + wanted), m_largest + 1));
        available = std::min(wanted, m_capacity - m_size);
        return m_bytes.get() + m_size;
    }

    void arrived(std::size_t count)
    {
        m_size += count;
        if (m_size > m_largest)
            throw Failure("è troppo grande");
        scan(false);
    }

    struct Lines {
        TipList::FileBytes bytes;
        TipList::FileOffsets begins;
        std::size_t offsets;
        bool windows1252;
    };

    // Ends the file: the last line, and the buffers handed over.
    Lines finish()
    {
        scan(true);
        std::size_t offsets = m_lines + 1;
        if (m_begins.get()[m_lines] < m_size)
            m_begins.get()[offsets++] = std::uint32_t(m_size);
        // Shrinking a large block only remaps it; a small one costs a small copy.
        m_begins.reset(reallocate(m_begins.release(), offsets));
        if (m_capacity - m_size > m_capacity / 8)
            m_bytes.reset(reallocate(m_bytes.release(), m_size));
        return {std::move(m_bytes), std::move(m_begins), offsets, m_windows1252};
    }

private:
    void reserve(std::size_t capacity)
    {
        m_bytes.reset(reallocate(m_bytes.release(), capacity));
        m_capacity = capacity;
        adviseHugePages(m_bytes.get(), capacity);
    }

    // Room for at least `count` offsets.
    __attribute__((noinline)) void growBegins(std::size_t count)
    {
        count = std::max(count, m_beginsCapacity * 2) + Block;
        m_begins.reset(reallocate(m_begins.release(), count));
        m_beginsCapacity = count;
        adviseHugePages(m_begins.get(), count * sizeof(std::uint32_t));
    }

    // 64 bytes at a time, with three more after them, so that every line end and UTF-8 sequence
    // that starts in the block can be seen whole. The rest waits for more bytes, or for the end
    // of the file.
    static constexpr std::size_t Block = 64;
    static constexpr std::size_t Lookahead = 3;

    // Where the scan is, in locals that the compiler can keep in registers: the bytes may alias
    // anything.
    struct Cursor {
        std::size_t at;
        std::size_t lines; // line ends found; m_begins holds the begins of one line more
        bool windows1252;
        std::uint64_t lead2Before; // 1 when the byte before `at` starts a two-byte sequence
    };

    __attribute__((always_inline)) void checkUtf8(Cursor &c, const Masks &m)
    {
        // Text of ASCII and two-byte sequences passes here; anything else is looked at a
        // sequence at a time, which also checks a sequence that goes on into the next block.
        const std::uint64_t odd =
            (m.high & ~(m.cont | m.lead2)) | (m.cont ^ (m.lead2 << 1 | c.lead2Before));
        c.lead2Before = m.lead2 >> 63;
        if (odd)
            c.windows1252 = !validate(c.at, c.at + Block, false);
    }

    __attribute__((always_inline)) void findLines(Cursor &c, std::uint64_t crs,
                                                  const unsigned char *data)
    {
        if (!crs)
            return;
        if (m_beginsCapacity - c.lines < Block + 2)
            growBegins(c.lines + Block + 2);
        std::uint32_t *out = m_begins.get() + c.lines;
        // The line after each CR, or CR LF, begins after it.
        for (; crs; crs &= crs - 1) {
            const std::size_t end = c.at + unsigned(std::countr_zero(crs));
            *++out = std::uint32_t(end + 1 + (data[end + 1] == '\n'));
        }
        c.lines = std::size_t(out - m_begins.get());
    }

#if defined(__SSE2__)
    struct Sse2Quarter {
        std::uint64_t crs; // in the low 16 bits
        __m128i bad;       // its sign bits: where the bytes are not ASCII or two-byte sequences
        __m128i lead2;
    };

    // Every continuation byte follows a two-byte lead, and every byte from 0x80 up is one or the
    // other.
    static Sse2Quarter sse2Quarter(const unsigned char *at, __m128i lead2Before)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i crs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
        const __m128i cont = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64));
        // 0xC2..0xDF moved to -128..-99.
        const __m128i lead2 =
            _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(-0x42)), _mm_set1_epi8(-98));
        const __m128i afterLead2 =
            _mm_or_si128(_mm_slli_si128(lead2, 1), _mm_srli_si128(lead2Before, 15));
        // Both kinds are bytes from 0x80 up and never the same byte: what is left of the sign
        // bits is any other byte from 0x80 up.
        const __m128i other = _mm_xor_si128(_mm_xor_si128(bytes, cont), lead2);
        return {std::uint16_t(_mm_movemask_epi8(crs)),
                _mm_or_si128(other, _mm_xor_si128(cont, afterLead2)), lead2};
    }

    static std::uint64_t sse2Crs(const unsigned char *at)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    }

    Cursor portableBlocks(Cursor c, const unsigned char *data, std::size_t size)
    {
        __m128i lead2 =
            _mm_set_epi8(c.lead2Before ? -1 : 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (; !c.windows1252 && size - c.at >= Block + Lookahead; c.at += Block) {
            std::uint64_t crs = 0;
            __m128i bad = _mm_setzero_si128();
#pragma GCC unroll 4
            for (unsigned quarter = 0; quarter < 4; ++quarter) {
                const Sse2Quarter q = sse2Quarter(data + c.at + 16 * quarter, lead2);
                lead2 = q.lead2;
                bad = _mm_or_si128(bad, q.bad);
                crs |= q.crs << 16 * quarter;
            }
            if (_mm_movemask_epi8(bad) != 0)
                c.windows1252 = !validate(c.at, c.at + Block, false);
            findLines(c, crs, data);
        }
        c.lead2Before = std::uint32_t(_mm_movemask_epi8(lead2)) >> 15;
        for (; size - c.at >= Block + Lookahead; c.at += Block) {
            std::uint64_t crs = 0;
#pragma GCC unroll 4
            for (unsigned quarter = 0; quarter < 4; ++quarter)
                crs |= sse2Crs(data + c.at + 16 * quarter) << 16 * quarter;
            findLines(c, crs, data);
        }
        return c;
    }
#endif

    Cursor scalarBlocks(Cursor c, const unsigned char *data, std::size_t size)
    {
        for (; size - c.at >= Block + Lookahead; c.at += Block) {
            const Masks m = scalarMasks(data + c.at);
            if (!c.windows1252)
                checkUtf8(c, m);
            findLines(c, m.cr, data);
        }
        return c;
    }
#if !defined(__SSE2__)
    Cursor portableBlocks(Cursor c, const unsigned char *data, std::size_t size)
    {
        return scalarBlocks(c, data, size);
    }
#endif

#if defined(TRELVANE_TIPS_X86)
    struct Avx2Half {
        std::uint64_t crs; // in the low 32 bits
        __m256i bad;       // its sign bits: where the bytes are not ASCII or two-byte sequences
        __m256i lead2;
    };

    // Every continuation byte follows a two-byte lead, and every byte from 0x80 up is one or the
    // other.
    __attribute__((target("avx2"), always_inline)) static Avx2Half avx2Half(const unsigned char *at,
                                                                            __m256i lead2Before)
    {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        const __m256i crs = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
        const __m256i cont = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), bytes);
        // 0xC2..0xDF moved to -128..-99.
        const __m256i lead2 = _mm256_cmpgt_epi8(_mm256_set1_epi8(-98),
                                                _mm256_add_epi8(bytes, _mm256_set1_epi8(-0x42)));
        const __m256i afterLead2 =
            _mm256_alignr_epi8(lead2, _mm256_permute2x128_si256(lead2Before, lead2, 0x21), 15);
        // Both kinds are bytes from 0x80 up and never the same byte: what is left of the sign
        // bits is any other byte from 0x80 up.
        const __m256i other = _mm256_xor_si256(_mm256_xor_si256(bytes, cont), lead2);
        return {std::uint32_t(_mm256_movemask_epi8(crs)),
                _mm256_or_si256(other, _mm256_xor_si256(cont, afterLead2)), lead2};
    }

    __attribute__((target("avx2"), always_inline)) static std::uint64_t
    avx2Crs(const unsigned char *at)
    {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        return std::uint32_t(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'))));
    }

    __attribute__((target("avx512bw"))) Cursor avx512Blocks(Cursor c, const unsigned char *data,
                                                            std::size_t size)
    {
        for (; size - c.at >= Block + Lookahead; c.at += Block) {
            const Masks m = avx512Masks(data + c.at);
            if (!c.windows1252)
                checkUtf8(c, m);
            findLines(c, m.cr, data);
        }
        return c;
    }

    // The same as portableBlocks, the test for ASCII and two-byte sequences done 32 bytes at once.
    __attribute__((target("avx2"))) Cursor avx2Blocks(Cursor c, const unsigned char *data,
                                                      std::size_t size)
    {
        __m256i lead2 = _mm256_set_epi8(c.lead2Before ? -1 : 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (; !c.windows1252 && size - c.at >= Block + Lookahead; c.at += Block) {
            const Avx2Half low = avx2Half(data + c.at, lead2);
            const Avx2Half high = avx2Half(data + c.at + 32, low.lead2);
            lead2 = high.lead2;
            const __m256i bad = _mm256_or_si256(low.bad, high.bad);
            if (!_mm256_testz_si256(bad, _mm256_set1_epi8(-128)))
                c.windows1252 = !validate(c.at, c.at + Block, false);
            findLines(c, low.crs | high.crs << 32, data);
        }
        c.lead2Before = std::uint32_t(_mm256_movemask_epi8(lead2)) >> 31;
        for (; size - c.at >= Block + Lookahead; c.at += Block)
            findLines(c, avx2Crs(data + c.at) | avx2Crs(data + c.at + 32) << 32, data);
        return c;
    }
#endif

    void scan(bool atEnd)
    {
        const auto *data = reinterpret_cast<const unsigned char *>(m_bytes.get());
        if (!m_started) {
            if (m_size < 3 && !atEnd)
                return;
            m_started = true;
            if (m_size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
                m_first = m_scanned = m_begins.get()[0] = 3;
        }
        const std::size_t size = m_size;
        Cursor c{m_scanned, m_lines, m_windows1252, m_lead2Before};
        if (size - c.at >= Block + Lookahead) {
            switch (m_scan) {
#if defined(TRELVANE_TIPS_X86)
            case TipsFileReader::Scan::Avx512:
                c = avx512Blocks(c, data, size);
                break;
            case TipsFileReader::Scan::Avx2:
                c = avx2Blocks(c, data, size);
                break;
#endif
            case TipsFileReader::Scan::Scalar:
                c = scalarBlocks(c, data, size);
                break;
            default:
                c = portableBlocks(c, data, size);
                break;
            }
        }
        if (atEnd) {
            if (!c.windows1252)
                c.windows1252 = !validate(c.at, size, true);
            for (; c.at < size; ++c.at) {
                if (data[c.at] != '\r')
                    continue;
                if (c.lines + 2 >= m_beginsCapacity)
                    growBegins(c.lines + 3);
                m_begins.get()[++c.lines] =
                    std::uint32_t(c.at + 1 + (c.at + 1 < size && data[c.at + 1] == '\n'));
            }
        }
        m_scanned = c.at;
        m_windows1252 = c.windows1252;
        m_lines = c.lines;
        m_lead2Before = c.lead2Before;
    }

    // Whether the bytes from `from` to `until` are UTF-8, checked from the start of the sequence
    // that the byte before them belongs to. Everything before `from` has been checked already.
    bool validate(std::size_t from, std::size_t until, bool atEnd) const
    {
        const auto *data = reinterpret_cast<const unsigned char *>(m_bytes.get());
        std::size_t start = from;
        while (start > m_first && from - start < 3 && (data[start - 1] & 0xC0) == 0x80)
            --start;
        if (start > m_first && data[start - 1] >= 0xC0)
            --start;
        const CodePage::Utf8Scan scan =
            CodePage::scanUtf8(m_bytes.get() + start, m_bytes.get() + until, atEnd);
        if (scan.invalid)
            return false;
        if (atEnd || scan.stop == m_bytes.get() + until)
            return true;
        // A sequence that goes on after `until`: the lookahead holds it whole.
        const auto *p = reinterpret_cast<const unsigned char *>(scan.stop);
        return CodePage::sequenceLength(p, data + m_size) > 0;
    }

    const TipsFileReader::Scan m_scan;
    const std::size_t m_largest;
    TipList::FileBytes m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    TipList::FileOffsets m_begins; // m_lines + 1 of them so far
    std::size_t m_beginsCapacity = 0;
    std::size_t m_lines = 0;
    std::size_t m_scanned = 0;
    std::size_t m_first = 0; // after the byte order mark
    bool m_started = false;
    bool m_windows1252 = false;
    std::uint64_t m_lead2Before = 0;
};

} // namespace

void TipsFileReader::appendTips(const std::string &path, TipList &tips, std::size_t chunkSize,
                                std::size_t largest, Scan scan)
{
    const auto describe = [&](const char *what, const std::string &why) {
        return std::string(what) + " «" + path + "»: " + why + ".";
    };
    RegularFile file(path);
    if (!file.open())
        throw Failure(describe("Impossibile aprire il file dei suggerimenti", file.problem()));
    try {
        // Reads go straight into the scanner's buffer.
        appendTipsFrom([&](char *into, std::size_t count) { return file.read(into, count); },
                       file.size(), tips, chunkSize, largest, scan);
    } catch (const Failure &failure) {
        throw Failure(describe("Impossibile leggere il file dei suggerimenti", failure.what()));
    }
}

void TipsFileReader::appendTipsFrom(const Read &read, std::uint64_t expected, TipList &tips,
                                    std::size_t chunkSize, std::size_t largest, Scan scan)
{
    chunkSize = std::max<std::size_t>(chunkSize, 1);
    TipsScanner scanner(expected, largest, scan);
    while (true) {
        std::size_t available = 0;
        char *into = scanner.room(chunkSize, available);
        const std::size_t got = read(into, available);
        if (got == 0)
            break;
        scanner.arrived(got);
    }
    TipsScanner::Lines lines = scanner.finish();
    tips.appendFile(std::move(lines.bytes), std::move(lines.begins), lines.offsets,
                    lines.windows1252);
}

bool TipsFileReader::canScan(Scan scan)
{
    return scan == Scan::Fastest || usableScan(scan) == scan;
}

TipsFileReader::Scan TipsFileReader::fastest()
{
    return usableScan(Scan::Fastest);
}

void TipsFileReader::appendTipsIn(std::string_view contents, TipList &tips, std::size_t chunkSize,
                                  Scan scan)
{
    std::size_t at = 0;
    appendTipsFrom(
        [&](char *into, std::size_t count) {
            const std::size_t taken = std::min(count, contents.size() - at);
            std::memcpy(into, contents.data() + at, taken);
            at += taken;
            return taken;
        },
        contents.size(), tips, chunkSize, LargestFile, scan);
}

} // namespace trelvane
