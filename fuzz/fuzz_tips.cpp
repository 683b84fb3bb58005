// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes of a tips file -> tips, the same whatever the reads and the instructions of the scan, and
// the same as a plain split.
#include "TipsReference.h"
#include "tips/TipList.h"
#include "tips/TipsFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> expected = trelvane::fuzz::referenceTips(bytes);
    // The first byte picks a read size, so that reads end at every kind of place.
    const std::size_t chunk = size ? 1 + data[0] % 40 : 1;
    using Scan = trelvane::TipsFileReader::Scan;
    for (const Scan scan :
         {Scan::Fastest, Scan::Avx512, Scan::Avx2, Scan::Portable, Scan::Scalar}) {
        if (!trelvane::TipsFileReader::canScan(scan))
            continue;
        for (const std::size_t reads : {chunk, std::size_t(1) << 20}) {
            trelvane::TipList tips;
            trelvane::TipsFileReader::appendTipsIn(bytes, tips, reads, scan);
            if (std::size_t(tips.count()) != expected.size())
                __builtin_trap();
            for (std::int32_t i = 1; i <= tips.count(); ++i) {
                if (tips.item(i) != expected[std::size_t(i - 1)])
                    __builtin_trap();
            }
        }
    }
    return 0;
}
