// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Conversion.h"

#include "failure/Failure.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace trelvane {

namespace {

// Turns a text into a 32-bit integer in stages: outer blanks go, one sign is taken off, the rest
// must parse as a decimal number to its last character, and the result is rounded and checked for
// range. Each rejection throws a Failure that quotes the text as it was given.
constexpr std::string_view Blanks = " \t\n\v\f\r";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::int32_t toLong(const std::string &text)
{
    std::string_view number = text;
    const auto first = number.find_first_not_of(Blanks);
    number = first == std::string_view::npos ? std::string_view() : number.substr(first);
    // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the view stays
    // empty.
    number = number.substr(0, number.find_last_not_of(Blanks) + 1);

    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // Digits with at most one point and an exponent: no signs twice, no "inf", "nan" or hex.
    const bool startsLikeNumber =
        !number.empty() && (isDigit(number.front()) ||
                            (number.front() == '.' && number.size() > 1 && isDigit(number[1])));
    double value = 0;
    const char *end = number.data() + number.size();
    const auto parsed = startsLikeNumber
                            ? std::from_chars(number.data(), end, value, std::chars_format::general)
                            : std::from_chars_result{number.data(), std::errc::invalid_argument};
    // The test of ptr keeps "1e999x" out of this case: it is reported as no number.
    if (parsed.ec == std::errc::result_out_of_range && parsed.ptr == end)
        throw Failure("Overflow: «" + text + "» è fuori dall'intervallo ammesso.");
    if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(value))
        throw Failure("Tipo non corrispondente: «" + text + "» non è un numero.");
    if (negative)
        value = -value;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is checked afterwards,
    // so 2147483647.4 still fits.
    const double rounded = std::nearbyint(value);
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max()))
        throw Failure("Overflow: «" + text + "» è fuori dall'intervallo ammesso.");
    return std::int32_t(rounded);
}

} // namespace trelvane
