// Bytes of a registry file -> keys and values, or a clear refusal.
#include "failure/Failure.h"
#include "system/RegFileParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const auto keys = trelvane::RegFileParser::parse(
            std::string_view(reinterpret_cast<const char *>(data), size));
        for (const auto &[path, values] : keys.written()) {
            if (path != trelvane::RegFileParser::fold(path) || !keys.contains(path))
                __builtin_trap();
            // Every key above one that exists exists too.
            for (std::size_t at = path.rfind('\\'); at != std::string_view::npos && at > 0;
                 at = path.rfind('\\', at - 1)) {
                if (!keys.contains(path.substr(0, at)))
                    __builtin_trap();
            }
            for (const auto &[name, value] : values) {
                if (name != trelvane::RegFileParser::fold(name))
                    __builtin_trap();
                (void)value;
            }
        }
    } catch (const trelvane::Failure &) {
    }
    return 0;
}
