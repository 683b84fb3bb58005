// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trelvane {

// The ordered collection of tips, positions counted from 1. A tips file's lines are kept as the
// bytes that the file holds, in one buffer with the offsets of its lines, and are decoded only
// when an item is asked for: a large file costs little more memory than its size.
class TipList {
public:
    std::int32_t count() const { return m_count; }
    // Throws Failure when the list cannot take another item.
    void append(std::string_view utf8Text);
    // The item at a position from 1 to count(), UTF-8. Throws Failure for any other position.
    std::string item(std::int32_t position) const;

    // A file's bytes, and the offsets of its lines, from malloc.
    struct FreeBytes {
        void operator()(void *bytes) const { std::free(bytes); }
    };
    using FileBytes = std::unique_ptr<char, FreeBytes>;
    using FileOffsets = std::unique_ptr<std::uint32_t, FreeBytes>;

private:
    friend class TipsFileReader;

    // Where each item begins, and then where the last one ends (with its end marker, if any): for
    // a file, fileBegins; for texts appended one by one, textBegins.
    struct Block {
        FileBytes file; // a file's bytes, or null for texts appended one by one
        FileOffsets fileBegins;
        std::string texts; // the appended texts, one after another
        std::vector<std::uint32_t> textBegins;
        bool windows1252 = false;
        std::int32_t first = 0; // the items before this block
        const char *data() const { return file ? file.get() : texts.data(); }
        const std::uint32_t *begins() const { return file ? fileBegins.get() : textBegins.data(); }
    };

    // Appends the lines of a file: `offsets` entries of begins, as for Block. Adds nothing and
    // throws Failure when the list cannot take them all.
    void appendFile(FileBytes bytes, FileOffsets begins, std::size_t offsets, bool windows1252);
    void checkRoom(std::size_t more) const;

    std::vector<Block> m_blocks;
    std::int32_t m_count = 0;
};

} // namespace trelvane
