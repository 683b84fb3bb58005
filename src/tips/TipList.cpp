// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TipList.h"

#include "failure/Failure.h"
#include "system/CodePage.h"

#include <algorithm>
#include <limits>

namespace trelvane {

namespace {

// Stores tips in blocks and finds them again by position. append gathers texts in the last block,
// while appendFile takes over a file's buffer and offsets as a block of its own. Both record in
// first how many items came before, and item searches those ascending values to find the block,
// then cuts out the text and decodes it if needed.
constexpr std::size_t LargestBlock = std::numeric_limits<std::uint32_t>::max();

} // namespace

void TipList::checkRoom(std::size_t more) const
{
    // Subtracting from the maximum cannot overflow, as adding more to m_count could.
    if (more > std::size_t(std::numeric_limits<std::int32_t>::max() - m_count))
        throw Failure("L'elenco dei suggerimenti non può contenerne altri.");
}

void TipList::append(std::string_view utf8Text)
{
    checkRoom(1);
    if (utf8Text.size() >= LargestBlock)
        throw Failure("Il suggerimento è troppo lungo.");
    // A file's block is not extended, and neither is one whose offsets would outgrow 32 bits.
    const bool fits = !m_blocks.empty() && !m_blocks.back().file &&
                      m_blocks.back().texts.size() + utf8Text.size() < LargestBlock;
    if (!fits) {
        Block block;
        // The first text begins at 0; each append then adds its end, so n texts have n + 1
        // offsets.
        block.textBegins.push_back(0);
        block.first = m_count;
        m_blocks.push_back(std::move(block));
    }
    Block &block = m_blocks.back();
    block.texts.append(utf8Text);
    block.textBegins.push_back(std::uint32_t(block.texts.size()));
    ++m_count;
}

void TipList::appendFile(FileBytes bytes, FileOffsets begins, std::size_t offsets, bool windows1252)
{
    if (offsets < 2 || !bytes || !begins)
        return; // no lines
    checkRoom(offsets - 1);
    Block block;
    block.file = std::move(bytes);
    block.fileBegins = std::move(begins);
    block.windows1252 = windows1252;
    block.first = m_count;
    const auto lines = std::int32_t(offsets - 1);
    m_blocks.push_back(std::move(block));
    m_count += lines;
}

std::string TipList::item(std::int32_t position) const
{
    if (position < 1 || position > m_count)
        throw Failure("Indice non compreso nell'intervallo: " + std::to_string(position) + ".");
    // Finds the last block whose first is not above the index. With firsts 0, 3 and 10, position 4
    // is index 3: the search stops at 10, and the block before it holds the item as its number 0.
    const auto after = std::upper_bound(
        m_blocks.begin(), m_blocks.end(), position - 1,
        [](std::int32_t index, const Block &block) { return index < block.first; });
    const Block &block = *(after - 1);
    const std::size_t index = std::size_t(position - 1 - block.first);
    const char *data = block.data();
    const std::uint32_t begin = block.begins()[index];
    std::uint32_t end = block.begins()[index + 1];
    // Appended texts come back whole, even with a CR at their end. For a file's "ab" CR LF at
    // offsets 0 to 4, end drops to 2.
    if (block.file) {
        // A file's line ends at CR or CR LF, and holds no CR itself.
        if (end > begin && data[end - 1] == '\r')
            end -= 1;
        else if (end - begin >= 2 && data[end - 1] == '\n' && data[end - 2] == '\r')
            end -= 2;
    }
    const std::string_view bytes(data + begin, end - begin);
    return block.windows1252 ? CodePage::fromWindows1252(bytes) : std::string(bytes);
}

} // namespace trelvane
