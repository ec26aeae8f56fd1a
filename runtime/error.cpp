#include "runtime/error.h"

namespace kuromine {

std::string errorReportText(const std::string &message)
{
    // UTF-8: a character after U+007F ends in a byte of 0x80 or more, so the last byte says it.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace kuromine
