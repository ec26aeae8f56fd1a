/*
 * Converts between int and text, reading an optional sign and then decimal digits, or hexadecimal
 * ones after "$". TryStrToInt does the parsing and answers nullopt on failure, which StrToInt
 * turns into a PlatformError.
 */
#include "platform/conversions.h"

#include "platform/error.h"

#include <cstdint>
#include <limits>

namespace kuromine {

namespace {

int digitValue(char c, int base)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // In base 10 an "a" has the value 10, which is not below the base, so it is refused.
    return v < base ? v : -1;
}

} // namespace

std::optional<int> TryStrToInt(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;

    // The magnitude of INT_MIN is one more than INT_MAX; accumulate in 64 bits and stop early.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<int>::min()}
                                        : std::int64_t{std::numeric_limits<int>::max()};
    std::int64_t magnitude = 0;
    for (char c : text) {
        const int d = digitValue(c, base);
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * base + d;
        // Checking after each digit keeps the magnitude small enough that the next multiplication
        // cannot overflow 64 bits. "-2147483648" passes, while "2147483648" and "$80000000" are
        // refused.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int StrToInt(std::string_view text)
{
    if (const auto value = TryStrToInt(text))
        return *value;
    throw PlatformError("'" + std::string(text) + "' は整数ではありません");
}

std::string IntToStr(int value)
{
    return std::to_string(value);
}

} // namespace kuromine
