// Bytes of a registry file -> keys and values, or a clear refusal.
#include "platform/Failure.h"
#include "platform/RegFileParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const auto keys = trelvane::RegFileParser::parse(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            if (key.key() != trelvane::RegFileParser::fold(key.key()))
                __builtin_trap();
        }
    } catch (const trelvane::Failure &) {
    }
    return 0;
}
