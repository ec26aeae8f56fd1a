/*
 * Turns a caught exception into a modal box: a PlatformError shows its own message, and anything
 * else is logged while the player sees one fixed text.
 */
#include "gui/errorreport.h"

#include "gui/messagebox.h"
#include "runtime/error.h"

#include <QtGlobal>

#include <string>

namespace kuromine {

void ShowException(const std::exception &error)
{
    const auto *platform = dynamic_cast<const PlatformError *>(&error);
    if (!platform)
        qWarning("kuromine: %s", error.what()); // a fault of the program's own
    const std::string message = platform ? platform->message() : std::string(kUnexpectedFailure);
    showBox(QMessageBox::Critical, QString::fromStdString(errorReportText(message)));
}

} // namespace kuromine
