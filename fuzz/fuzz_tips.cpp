// Bytes of a tips file -> tips.
#include "tips/TipsFileReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList tips = trelvane::TipsFileReader::tipsIn(bytes);
    // Every byte is in some tip or is an end marker: there are never more tips than bytes.
    if (tips.size() > qsizetype(size))
        __builtin_trap();
    return 0;
}
