// The strict text-to-integer conversion against the plain reading of its accepted forms, and
// the integer-to-text conversion back: any bytes, any length.

#include "reference.h"

#include "runtime/conversions.h"
#include "runtime/error.h"

#include <cstdint>

using namespace kuromine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::optional<int> expected = reference::strToInt(text);

    const std::optional<int> tried = TryStrToInt(text);
    REQUIRE(tried == expected, "text: '" + text + "'");

    try {
        const int value = StrToInt(text);
        REQUIRE(expected && value == *expected, "text: '" + text + "'");
    } catch (const PlatformError &error) {
        REQUIRE(!expected, "text: '" + text + "'");
        REQUIRE(error.message() == "'" + text + "' は整数ではありません", error.message());
    }

    if (expected) {
        // Decimal, "-" only for a negative value, no leading zeros, and it reads back.
        const std::string written = IntToStr(*expected);
        const std::string_view digits = std::string_view(written).substr(*expected < 0 ? 1 : 0);
        REQUIRE(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos,
                written);
        REQUIRE(digits == "0" || digits.front() != '0', written);
        REQUIRE((*expected < 0) == (written.front() == '-'), written);
        REQUIRE(reference::strToInt(written) == expected, written);
    }
    return 0;
}
