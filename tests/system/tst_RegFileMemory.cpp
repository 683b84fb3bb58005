// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How much memory the registry file takes while it is read and asked for a value: at most three
// times its size, whatever it holds. The heap in use is counted at this program's operator new
// and delete, which everything of the parser allocates through.
#include "TempDir.h"

#include "system/RegFileRegistry.h"
#include "system/RegistryApi.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Counts the heap through replaced global operators, which keep a running total and its highest
// mark, while a registry file is opened and one value is read from it. Generators build files that
// each strain the parser in another way, and a parameterised test writes one to disk, notes the
// total, and compares the rise of the mark with the file's size. Both counters belong to the whole
// process, so other allocations made during the measured part count as well.
std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void *counted(std::size_t size)
{
    // malloc may return null for size zero, which would look like a failure here, while operator
    // new must return a real pointer.
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    // Counts the block's usable size and not the size asked for, because that is what can be found
    // again when the block is freed. The sum returns the new total in one atomic step.
    const std::size_t now = inUse += malloc_usable_size(block);
    // A failed exchange loads the current mark into seen, so the loop ends once this total is
    // stored or a mark at least as high stands.
    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return block;
}

void uncounted(void *block) noexcept
{
    if (!block)
        return;
    // Has to come before free, after which the block may no longer be asked for its size.
    inUse -= malloc_usable_size(block);
    std::free(block);
}

} // namespace

void *operator new(std::size_t size)
{
    return counted(size);
}
void *operator new[](std::size_t size)
{
    return counted(size);
}
void operator delete(void *block) noexcept
{
    uncounted(block);
}
void operator delete[](void *block) noexcept
{
    uncounted(block);
}
// The size passed in is left aside: subtracting it instead of the usable size would make the total
// drift.
void operator delete(void *block, std::size_t) noexcept
{
    uncounted(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    uncounted(block);
}

using namespace trelvane;
using trelvane::test::TempDir;

namespace {

const std::string Header = "REGEDIT4\r\n";
const std::string Key = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n";
const std::string Path = "\"PATH\"=\"/usr/bin/hardinfo\"\r\n";

std::string manyNewlines()
{
    // 20 MiB of empty lines stand before the key, so the value is found only by reading past them.
    return Header + std::string(20 << 20, '\n') + Key + Path;
}

std::string manyValues()
{
    std::string file = Header + Key;
    for (int i = 0; file.size() < (8u << 20); ++i)
        file += "\"" + std::to_string(i) + "\"=\"x\"\r\n";
    return file + Path;
}

std::string manyKeys()
{
    std::string file = Header;
    for (int i = 0; file.size() < (8u << 20); ++i)
        file += "[HKLM\\K" + std::to_string(i) + "]\r\n";
    return file + Key + Path;
}

std::string manyDeletions()
{
    // The wanted value comes first and the deletions name other keys, so it must survive them all.
    std::string file = Header + Key + Path;
    for (int i = 0; file.size() < (8u << 20); ++i)
        file += "[-HKLM\\K" + std::to_string(i) + "]\r\n";
    return file;
}

// Windows-1252 bytes that take three bytes each in UTF-8.
std::string manyEuros()
{
    std::string file = Header + Key;
    // Each 80 byte is a euro sign: the 200 bytes of a value grow to 600 in UTF-8.
    for (int i = 0; file.size() < (8u << 20); ++i)
        file += "\"e" + std::to_string(i) + "\"=\"" + std::string(200, '\x80') + "\"\r\n";
    return file + Path;
}

// UTF-16 of characters that take three bytes in UTF-8 and two in UTF-16.
std::string manyWideCharacters()
{
    std::u16string text = u"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\"
                          u"Microsoft\\Shared Tools\\MSINFO]\r\n\"PATH\"=\"/usr/bin/hardinfo\"\r\n";
    // The limit counts UTF-16 units of two bytes, so the file reaches about 8 MiB.
    for (int i = 0; text.size() < (4u << 20); ++i)
        text += u"\"\u65E5" + std::u16string(200, u'\u672C') + u"\"=\"\u8A9E\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

struct MemoryCase {
    const char *name;
    // A function and not the text itself, so that the megabytes exist only while their own test
    // runs.
    std::string (*make)();
};

// GoogleTest finds this by its name and uses it to print the parameter in place of the raw bytes.
void PrintTo(const MemoryCase &c, std::ostream *out)
{
    *out << c.name;
}

class RegFileMemory : public testing::TestWithParam<MemoryCase> {};

} // namespace

TEST_P(RegFileMemory, AtMostThreeTimesTheFile)
{
    TempDir dir;
    std::size_t size = 0;
    std::string path;
    {
        // The inner block frees the generated text before the measuring starts.
        const std::string file = GetParam().make();
        size = file.size();
        path = dir.write("registry.reg", file);
    }
    const std::size_t before = inUse;
    // Drops the mark left by building the file; without this it could hide the parser's own peak.
    peak = before;
    std::string problem;
    RegFileRegistry registry(path, [&](const std::string &why) { problem = why; });
    RegistryKey key = 0;
    ASSERT_EQ(registry.openKey(HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                               KeyRead, key),
              ErrorSuccess)
        << problem;
    unsigned char data[1024] = {};
    std::uint32_t type = 0;
    std::uint32_t length = sizeof data;
    ASSERT_EQ(registry.queryValue(key, "PATH", type, data, length), ErrorSuccess);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(data)), "/usr/bin/hardinfo");
    registry.closeKey(key);
    // For a file of 8 MiB the mark may rise by up to 24 MiB.
    const double times = double(peak - before) / double(size);
    EXPECT_LE(times, 3.0) << size << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RegFileMemory,
    testing::Values(MemoryCase{"Newlines", manyNewlines}, MemoryCase{"Values", manyValues},
                    MemoryCase{"Keys", manyKeys}, MemoryCase{"Deletions", manyDeletions},
                    MemoryCase{"Windows1252", manyEuros}, MemoryCase{"Utf16", manyWideCharacters}),
    [](const testing::TestParamInfo<MemoryCase> &info) { return std::string(info.param.name); });
