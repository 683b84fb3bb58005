// Bytes of a tips file -> tips, the same whatever the reads and the instructions of the scan, and
// the same as a plain split.
#include "system/CodePage.h"
#include "tips/TipList.h"
#include "tips/TipsFileReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The format read the slow, obvious way.
std::vector<std::string> reference(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const bool utf8 = trelvane::CodePage::isUtf8(bytes);
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        line += bytes[i];
        pending = true;
    }
    if (pending)
        lines.push_back(line);
    if (!utf8) {
        for (std::string &text : lines)
            text = trelvane::CodePage::fromWindows1252(text);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> expected = reference(bytes);
    // The first byte picks a read size, so that reads end at every kind of place.
    const std::size_t chunk = size ? 1 + data[0] % 40 : 1;
    using Scan = trelvane::TipsFileReader::Scan;
    for (const Scan scan : {Scan::Fastest, Scan::Avx512, Scan::Avx2, Scan::Portable}) {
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
