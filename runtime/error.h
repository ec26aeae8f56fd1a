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

// What the default error report says of a failure that is no PlatformError: a fault of the
// program's own, whose message means nothing to the player.
inline constexpr char kUnexpectedFailure[] = "予期しないエラーが発生しました";

// The default error report's text for a failure's message: a closing "." is added when the
// message ends in a character after "." (as the Japanese ones do), as the platform's own report
// does.
[[nodiscard]] std::string errorReportText(const std::string &message);

// The failure of a settings file that cannot be written, with the file's full path.
inline PlatformError notWritable(const std::string &fileName)
{
    return PlatformError(fileName + " に書き込めません");
}

} // namespace kuromine
