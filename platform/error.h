#pragma once

#include <stdexcept>
#include <string>

namespace kuromine {

// The one failure the runtime layer raises: a text that does not convert, a settings file
// that cannot be written, a control that refuses the focus. It owns its message.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace kuromine
