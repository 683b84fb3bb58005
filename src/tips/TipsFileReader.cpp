#include "TipsFileReader.h"

#include "TipList.h"
#include "failure/Failure.h"
#include "system/CodePage.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trelvane {

namespace {

constexpr std::size_t LargestFile = std::numeric_limits<std::uint32_t>::max() - 1;

// Takes a file's bytes as they arrive, into one buffer, and finds its lines and whether it is all
// UTF-8 while the bytes just read are still in the cache. A line or a UTF-8 sequence that is cut
// by the end of what has arrived is looked at again when more comes.
class TipsScanner {
public:
    explicit TipsScanner(std::size_t expectedSize) { reserve(expectedSize + 1); }

    // Room for at least one byte more; at most `wanted` bytes may be written there.
    char *room(std::size_t wanted, std::size_t &available)
    {
        if (m_size == m_capacity)
            reserve(std::max<std::size_t>(m_capacity * 2, m_size + wanted));
        available = std::min(wanted, m_capacity - m_size);
        return m_bytes.get() + m_size;
    }

    void arrived(std::size_t count)
    {
        m_size += count;
        if (m_size > LargestFile)
            throw Failure("è troppo grande");
        scan(false);
    }

    // Ends the file: the last line, and the buffer handed over.
    TipList::FileBytes finish(std::vector<std::uint32_t> &begins, bool &windows1252)
    {
        scan(true);
        m_begins.resize(m_lines);
        if (m_lineStart < m_size)
            m_begins.push_back(std::uint32_t(m_lineStart));
        m_begins.push_back(std::uint32_t(m_size));
        begins = std::move(m_begins);
        windows1252 = m_windows1252;
        return std::move(m_bytes);
    }

private:
    void reserve(std::size_t capacity)
    {
        if (capacity > LargestFile + 1)
            throw Failure("è troppo grande");
        char *bytes = static_cast<char *>(std::realloc(m_bytes.get(), capacity));
        if (!bytes)
            throw Failure("memoria insufficiente");
        (void)m_bytes.release();
        m_bytes.reset(bytes);
        m_capacity = capacity;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Faulting in a large buffer 4 KiB at a time costs more than reading the file into it.
        constexpr std::uintptr_t Page = 4096;
        if (capacity >= (std::size_t(4) << 20)) {
            const auto start = (reinterpret_cast<std::uintptr_t>(bytes) + Page - 1) & ~(Page - 1);
            const auto stop = (reinterpret_cast<std::uintptr_t>(bytes) + capacity) & ~(Page - 1);
            madvise(reinterpret_cast<void *>(start), stop - start, MADV_HUGEPAGE);
        }
#endif
    }

    // 32 bytes at a time, with three more after them, so that every line end and UTF-8 sequence
    // that starts in the block can be seen whole. The rest waits for more bytes, or for the end
    // of the file.
    static constexpr std::size_t Block = 32;
    static constexpr std::size_t Lookahead = 3;

    struct Masks {
        std::uint32_t cr;    // CR
        std::uint32_t high;  // 0x80 and above
        std::uint32_t cont;  // 0x80 to 0xBF, continuation bytes
        std::uint32_t lead2; // 0xC2 to 0xDF, which start a sequence of two bytes
    };

#if defined(__SSE2__)
    static Masks halfMasks(const unsigned char *half)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(half));
        // As signed bytes: 0x80..0xBF are -128..-65, 0xC2..0xDF are -62..-33.
        const __m128i cont = _mm_cmplt_epi8(bytes, _mm_set1_epi8(-64));
        const __m128i lead2 = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)),
                                            _mm_cmplt_epi8(bytes, _mm_set1_epi8(-32)));
        return {std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))),
                std::uint32_t(_mm_movemask_epi8(bytes)), std::uint32_t(_mm_movemask_epi8(cont)),
                std::uint32_t(_mm_movemask_epi8(lead2))};
    }
#endif

    static Masks masks(const unsigned char *block)
    {
#if defined(__SSE2__)
        const Masks low = halfMasks(block);
        const Masks high = halfMasks(block + 16);
        return {low.cr | high.cr << 16, low.high | high.high << 16, low.cont | high.cont << 16,
                low.lead2 | high.lead2 << 16};
#else
        Masks m{0, 0, 0, 0};
        for (unsigned i = 0; i < Block; ++i) {
            const unsigned char b = block[i];
            m.cr |= std::uint32_t(b == '\r') << i;
            m.high |= std::uint32_t(b >= 0x80) << i;
            m.cont |= std::uint32_t(b >= 0x80 && b <= 0xBF) << i;
            m.lead2 |= std::uint32_t(b >= 0xC2 && b <= 0xDF) << i;
        }
        return m;
#endif
    }

    void scan(bool atEnd)
    {
        const auto *data = reinterpret_cast<const unsigned char *>(m_bytes.get());
        if (!m_started) {
            if (m_size < 3 && !atEnd)
                return;
            m_started = true;
            if (m_size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
                m_first = m_lineStart = m_scanned = 3;
        }
        // Locals, which the compiler can keep in registers: the bytes may alias anything.
        std::size_t at = m_scanned;
        std::size_t lineStart = m_lineStart;
        const std::size_t size = m_size;
        const std::size_t first = m_first;
        bool windows1252 = m_windows1252;
        std::size_t lines = m_lines;
        while (size - at >= Block + Lookahead) {
            const Masks m = masks(data + at);
            if (!windows1252 && (m.high != 0 || (at > first && data[at - 1] >= 0xC0))) {
                const bool afterLead2 = at > first && data[at - 1] >= 0xC2 && data[at - 1] <= 0xDF;
                // Text of ASCII and two-byte sequences passes here; anything else is looked at
                // a sequence at a time.
                const bool plain = (m.high & ~(m.cont | m.lead2)) == 0 &&
                                   m.cont == (m.lead2 << 1 | std::uint32_t(afterLead2));
                if (!plain)
                    windows1252 = !validate(at, at + Block, false);
            }
            if (m.cr) {
                if (m_begins.size() - lines < Block)
                    m_begins.resize(std::max<std::size_t>(m_begins.size() * 2, 1024));
                std::uint32_t *out = m_begins.data() + lines;
                for (std::uint32_t cr = m.cr; cr; cr &= cr - 1) {
                    *out++ = std::uint32_t(lineStart);
                    const std::size_t end = at + unsigned(std::countr_zero(cr));
                    lineStart = end + 1 + (data[end + 1] == '\n');
                }
                lines = std::size_t(out - m_begins.data());
            }
            at += Block;
        }
        if (atEnd) {
            if (!windows1252)
                windows1252 = !validate(at, size, true);
            for (; at < size; ++at) {
                if (data[at] != '\r')
                    continue;
                if (lines == m_begins.size())
                    m_begins.resize(std::max<std::size_t>(m_begins.size() * 2, 1024));
                m_begins[lines++] = std::uint32_t(lineStart);
                lineStart = at + 1 + (at + 1 < size && data[at + 1] == '\n');
            }
        }
        m_scanned = at;
        m_lineStart = lineStart;
        m_windows1252 = windows1252;
        m_lines = lines;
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

    TipList::FileBytes m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::vector<std::uint32_t> m_begins; // the first m_lines of it are lines found
    std::size_t m_lines = 0;
    std::size_t m_lineStart = 0;
    std::size_t m_scanned = 0;
    std::size_t m_first = 0; // after the byte order mark
    bool m_started = false;
    bool m_windows1252 = false;
};

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

void TipsFileReader::appendTips(const std::string &path, TipList &tips, std::size_t chunkSize)
{
    const auto describe = [&](const char *what, const std::string &why) {
        return std::string(what) + " " + path + ": " + why + ".";
    };
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw Failure(
            describe("Impossibile aprire il file dei suggerimenti", std::strerror(errno)));
    // Reads go straight into the scanner's buffer.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    std::error_code sizeError;
    const std::uintmax_t expected = std::filesystem::file_size(path, sizeError);
    std::vector<std::uint32_t> begins;
    bool windows1252 = false;
    TipList::FileBytes bytes;
    try {
        TipsScanner scanner(
            sizeError ? 0 : std::size_t(std::min<std::uintmax_t>(expected, LargestFile)));
        while (true) {
            std::size_t available = 0;
            char *into = scanner.room(std::max<std::size_t>(chunkSize, 1), available);
            const std::size_t got = std::fread(into, 1, available, file.get());
            if (got == 0) {
                if (std::ferror(file.get()))
                    throw Failure(std::strerror(errno));
                break;
            }
            scanner.arrived(got);
        }
        bytes = scanner.finish(begins, windows1252);
    } catch (const Failure &failure) {
        throw Failure(describe("Impossibile leggere il file dei suggerimenti", failure.what()));
    }
    tips.appendFile(std::move(bytes), std::move(begins), windows1252);
}

void TipsFileReader::appendTipsIn(std::string_view contents, TipList &tips, std::size_t chunkSize)
{
    chunkSize = std::max<std::size_t>(chunkSize, 1);
    TipsScanner scanner(contents.size());
    for (std::size_t at = 0; at < contents.size();) {
        std::size_t available = 0;
        char *into = scanner.room(std::min(chunkSize, contents.size() - at), available);
        std::memcpy(into, contents.data() + at, available);
        at += available;
        scanner.arrived(available);
    }
    std::vector<std::uint32_t> begins;
    bool windows1252 = false;
    TipList::FileBytes bytes = scanner.finish(begins, windows1252);
    tips.appendFile(std::move(bytes), std::move(begins), windows1252);
}

} // namespace trelvane
