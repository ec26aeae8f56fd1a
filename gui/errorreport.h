#pragma once

#include <exception>
#include <stdexcept>

namespace kuromine {

// The default error report: a modal box with an error icon and the failure's message, with a
// closing "." added when it ends in a character after ".", as the platform's own report does.
void ShowException(const std::exception &error);

// Runs one event handler's body. A failure leaving it is shown by the default error report
// and goes no further: no exception may cross Qt's event loop.
template <typename Body>
void runHandler(Body &&body) noexcept
{
    try {
        body();
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("予期しないエラーが発生しました"));
    }
}

} // namespace kuromine
