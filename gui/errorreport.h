#pragma once

#include "runtime/error.h"

#include <exception>
#include <stdexcept>

namespace kuromine {

// The default error report: a modal box with an error icon and the failure's message worded by
// errorReportText; for a failure that is no PlatformError, kUnexpectedFailure.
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
        ShowException(std::runtime_error("a failure that is no std::exception"));
    }
}

} // namespace kuromine
