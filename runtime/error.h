#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace kuromine {

// The one failure the runtime layer raises: a text that does not convert, a settings file
// that cannot be written, a control that refuses the focus. It owns its message.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string &message)
        : std::runtime_error(message), m_message(std::make_shared<const std::string>(message))
    {
    }

    // The whole message. what() ends at the first NUL, and a box's text may be one.
    const std::string &message() const { return *m_message; }

private:
    std::shared_ptr<const std::string> m_message; // shared: copying an exception must not throw
};

// The failure of a settings file that cannot be written, with the file's full path.
inline PlatformError notWritable(const std::string &fileName)
{
    return PlatformError(fileName + " に書き込めません");
}

} // namespace kuromine
