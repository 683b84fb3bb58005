// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegularFile.h"

#include "failure/Failure.h"

#include <algorithm>

namespace trelvane {

std::string RegularFile::readAll(std::size_t largest)
{
    if (m_size > largest)
        throw Failure("è troppo grande");
    // The size it had, and one byte more to see the end: a file that grows meanwhile makes the
    // buffer grow too, up to the limit.
    std::string bytes(std::size_t(m_size) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == bytes.size()) {
            if (size > largest)
                throw Failure("è troppo grande");
            bytes.resize(std::min(largest + 1, size * 2));
        }
        const std::size_t got = read(bytes.data() + size, bytes.size() - size);
        if (got == 0)
            break;
        size += got;
    }
    if (size > largest)
        throw Failure("è troppo grande");
    bytes.resize(size);
    return bytes;
}

} // namespace trelvane
