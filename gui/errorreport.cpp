#include "gui/errorreport.h"

#include "gui/messagebox.h"
#include "runtime/error.h"

#include <string>

namespace kuromine {

namespace {

QString reportText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

} // namespace

void ShowException(const std::exception &error)
{
    const auto *platform = dynamic_cast<const PlatformError *>(&error);
    const std::string message = platform ? platform->message() : std::string(error.what());
    showBox(QMessageBox::Critical, reportText(QString::fromStdString(message)));
}

} // namespace kuromine
