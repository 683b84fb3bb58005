// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of a tips file, written to a temporary file -> tips, read through the whole file path in
// small reads, with a size limit near the file's size and a buffer that has to grow: the same as
// a plain split, or "è troppo grande" exactly when the file is over the limit. The first three
// bytes choose the read size, the limit and the size that the file gives when it is opened.
#include "TipsReference.h"
#include "failure/Failure.h"
#include "system/RegularFile.h"
#include "tips/TipList.h"
#include "tips/TipsFileReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using trelvane::Failure;
using trelvane::TipList;
using trelvane::TipsFileReader;
using Scan = trelvane::TipsFileReader::Scan;

// One file for the whole run, written anew for each input.
struct ScratchFile {
    std::string path;
    int fd = -1;
    ScratchFile()
    {
        path = (std::filesystem::temp_directory_path() / "fuzz_tipsfile-XXXXXX").string();
        fd = mkstemp(path.data());
        if (fd < 0)
            std::abort();
    }
    ~ScratchFile()
    {
        close(fd);
        unlink(path.c_str());
    }
    void write(std::string_view bytes) const
    {
        if (ftruncate(fd, 0) != 0 ||
            pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
            std::abort();
    }
};

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The list holds the text appended before, the file's tips (or none when it was refused), and
// nothing else.
void checkList(const TipList &tips, const std::vector<std::string> &expected, bool refused)
{
    const std::size_t count = refused ? 0 : expected.size();
    check(std::size_t(tips.count()) == count + 1);
    check(tips.item(1) == "prima");
    for (std::size_t i = 0; i < count; ++i)
        check(tips.item(std::int32_t(i + 2)) == expected[i]);
}

// Whether it failed as a file over the limit does.
bool tooLarge(const Failure &failure)
{
    return std::string_view(failure.what()).ends_with("è troppo grande") ||
           std::string_view(failure.what()).ends_with("è troppo grande.");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ScratchFile scratch;
    if (size < 3)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 3), size - 3);
    const std::size_t chunk = 1 + data[0] % 97;
    const std::size_t largest =
        data[1] < 192 ? std::size_t(std::max<long>(0, long(bytes.size()) + long(data[1] % 8) - 4))
                      : TipsFileReader::LargestFile;
    // Up to twice its size, as a file that shrank while it was read; at 255 a file that said it
    // held megabytes.
    const std::uint64_t owned = data[2] == 255 ? 4u << 20 : bytes.size() * data[2] / 128;
    const bool over = bytes.size() > largest;
    scratch.write(bytes);
    const std::vector<std::string> expected = trelvane::fuzz::referenceTips(bytes);

    check(TipsFileReader::canScan(TipsFileReader::fastest()));
    {
        // A file that is not there is refused, and adds nothing.
        TipList tips;
        try {
            TipsFileReader::appendTips(scratch.path + ".manca", tips, chunk, largest);
            __builtin_trap();
        } catch (const Failure &) {
        }
        check(tips.count() == 0);
    }

    for (const Scan scan :
         {Scan::Fastest, Scan::Avx512, Scan::Avx2, Scan::Portable, Scan::Scalar}) {
        if (!TipsFileReader::canScan(scan))
            continue;
        {
            // The file as the tip window reads it.
            TipList tips;
            tips.append("prima");
            bool refused = false;
            try {
                TipsFileReader::appendTips(scratch.path, tips, chunk, largest, scan);
            } catch (const Failure &failure) {
                check(tooLarge(failure));
                refused = true;
            }
            check(refused == over);
            checkList(tips, expected, refused);
        }
        {
            // A file that gave another size when it was opened: the buffer grows, or has room to
            // spare.
            trelvane::RegularFile file(scratch.path);
            check(file.open());
            TipList tips;
            tips.append("prima");
            bool refused = false;
            try {
                TipsFileReader::appendTipsFrom(
                    [&](char *into, std::size_t count) { return file.read(into, count); }, owned,
                    tips, chunk, largest, scan);
            } catch (const Failure &failure) {
                check(tooLarge(failure));
                refused = true;
            }
            // A file that gives a size over the limit is refused before it is read.
            check(refused == (over || owned > largest));
            checkList(tips, expected, refused);
            // Texts appended after a file follow its tips; positions outside the list fail.
            tips.append("dopo");
            check(tips.item(tips.count()) == "dopo");
            for (const std::int32_t outside : {0, tips.count() + 1}) {
                try {
                    (void)tips.item(outside);
                    __builtin_trap();
                } catch (const Failure &) {
                }
            }
        }
    }
    return 0;
}
