#pragma once

#include <cstddef>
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

    // Appends the file's tips to tips. Throws Failure when the file cannot be opened or read; a
    // file that fails half-way adds none of its lines.
    static void appendTips(const std::string &path, TipList &tips)
    {
        appendTips(path, tips, DefaultChunkSize);
    }
    // The same, reading at most chunkSize bytes at a time.
    static void appendTips(const std::string &path, TipList &tips, std::size_t chunkSize);
    // The instructions that the search for line ends and the check for UTF-8 use: Fastest is the
    // best that this processor has; the others are for tests, and fall back to Portable on a
    // processor without them.
    enum class Scan { Fastest, Avx512, Avx2, Portable };
    static bool canScan(Scan scan);

    // Appends the tips that the bytes of a whole tips file hold, taking them chunkSize at a time.
    static void appendTipsIn(std::string_view contents, TipList &tips,
                             std::size_t chunkSize = DefaultChunkSize, Scan scan = Scan::Fastest);
};

} // namespace trelvane
