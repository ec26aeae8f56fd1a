#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kuromine {

// Accepts leading spaces (" " only), an optional "+" or "-", then decimal digits or "$" and
// hexadecimal digits, with nothing after; the value must fit a 32-bit signed integer.
[[nodiscard]] std::optional<int> TryStrToInt(std::string_view text);

// As TryStrToInt; throws PlatformError "'<text>' は整数ではありません" when the text does not
// convert.
[[nodiscard]] int StrToInt(std::string_view text);

// Decimal text with a "-" for negative values and no leading zeros.
[[nodiscard]] std::string IntToStr(int value);

} // namespace kuromine
