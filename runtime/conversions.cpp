#include "runtime/conversions.h"

#include "runtime/error.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace kuromine {

std::optional<int> TryStrToInt(std::string_view text)
{
    // As the platform's own conversion: spaces before the number, but no tab and nothing after.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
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
    // Unsigned, so that from_chars takes no second sign; it takes no blank or prefix either.
    std::uint32_t magnitude = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    // INT_MIN's magnitude is one more than INT_MAX.
    const std::uint32_t limit = std::uint32_t{std::numeric_limits<int>::max()} + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    return static_cast<int>(negative ? -std::int64_t{magnitude} : std::int64_t{magnitude});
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
