// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace trelvane {

class TipList;

// Reads a tips file: 8-bit text, one tip per line. A line ends at CR or CR LF; a lone LF stays in
// its line; an end marker at the very end adds no empty line; a UTF-8 byte order mark at the very
// start is dropped. The code page is the system's default: UTF-8 when the whole file is valid
// UTF-8, Windows-1252 otherwise.
class TipsFileReader {
public:
    static constexpr std::size_t DefaultChunkSize = 1 << 20;
    // The most a tips file may hold: the offsets of its lines are 32 bits.
    static constexpr std::size_t LargestFile = std::numeric_limits<std::uint32_t>::max() - 1;

    // The instructions that the search for line ends and the check for UTF-8 use: Fastest is the
    // best that this processor has, or the one that TRELVANE_TIPS_SCAN names ("avx512", "avx2",
    // "portable", "scalar") when the processor has it. The others are for tests, and fall back to
    // Portable on a processor without them: Portable is what every processor of its kind has
    // (SSE2 on x86-64), Scalar a byte at a time, as where there are no vectors.
    enum class Scan { Fastest, Avx512, Avx2, Portable, Scalar };
    static bool canScan(Scan scan);
    // What Fastest stands for in this process.
    static Scan fastest();

    // Appends the file's tips to tips. Throws Failure when the file cannot be opened or read, at
    // once for one that is no ordinary file (a FIFO, a device); a file that fails half-way adds
    // none of its lines.
    static void appendTips(const std::string &path, TipList &tips)
    {
        appendTips(path, tips, DefaultChunkSize);
    }
    // The same, reading at most chunkSize bytes at a time, and refusing a file of more than
    // largest bytes ("è troppo grande"): at once when its size says so, and with a buffer that
    // never grows past that size when it grows while it is read.
    static void appendTips(const std::string &path, TipList &tips, std::size_t chunkSize,
                           std::size_t largest = LargestFile, Scan scan = Scan::Fastest);

    // Gives at most count bytes of a file at into, and how many: 0 at its end.
    using Read = std::function<std::size_t(char *into, std::size_t count)>;
    // Appends the tips of a file that `read` gives, of the size `expected` when it was opened.
    // Throws Failure as appendTips does, without the file's name.
    static void appendTipsFrom(const Read &read, std::uint64_t expected, TipList &tips,
                               std::size_t chunkSize = DefaultChunkSize,
                               std::size_t largest = LargestFile, Scan scan = Scan::Fastest);
    // Appends the tips that the bytes of a whole tips file hold, taking them chunkSize at a time.
    static void appendTipsIn(std::string_view contents, TipList &tips,
                             std::size_t chunkSize = DefaultChunkSize, Scan scan = Scan::Fastest);
};

} // namespace trelvane
