#pragma once

// Plain restatements of the rules the fuzz targets hold the code to, written without looking
// at how the code does it, so that the two can disagree.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace reference {

// Run before a failure stops the process (abort() skips atexit), to tidy up.
inline void (*beforeFailing)() = nullptr;

// Stops the fuzzer with the broken rule; libFuzzer then saves the input that broke it.
[[noreturn]] inline void fail(const char *rule, const std::string &detail = {})
{
    std::fprintf(stderr, "broken: %s\n%s\n", rule, detail.c_str());
    if (beforeFailing)
        beforeFailing();
    std::abort();
}

#define REQUIRE(condition, ...)                                                                    \
    do {                                                                                           \
        if (!(condition))                                                                          \
            reference::fail(#condition, ##__VA_ARGS__);                                            \
    } while (false)

// The accepted forms: any number of spaces (the character ' ' only), an optional sign, then
// decimal digits, or "$" and hexadecimal digits; the rest of the text, within a 32-bit signed
// integer.
inline std::optional<int> strToInt(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    bool hex = false;
    if (at < text.size() && text[at] == '$') {
        hex = true;
        ++at;
    }
    std::string digits(text.substr(at));
    if (digits.empty())
        return std::nullopt;
    for (char c : digits) {
        const bool decimal = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!(decimal || (hex && letter)))
            return std::nullopt;
    }
    // Leading zeros add nothing; more than ten decimal or eight hexadecimal digits do not fit.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > (hex ? 8u : 10u))
        return std::nullopt;
    const long long magnitude =
        digits.empty() ? 0 : std::strtoll(digits.c_str(), nullptr, hex ? 16 : 10);
    const long long value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace reference
