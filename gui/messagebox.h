#pragma once

#include <QMessageBox>
#include <QString>

#include <string>

namespace kuromine {

// The application title: the caption of every message box and error report.
void setApplicationTitle(const QString &title);

// A modal box centred on the screen, captioned with the application title, with one "OK" button
// and the given icon; it waits until the player closes it.
void showBox(QMessageBox::Icon icon, const QString &text);

// The plain message box: showBox with no icon. A "\r\n" in the text is a line break.
void ShowMessage(const std::string &text);

} // namespace kuromine
